#include "KelvoMacApp/sidekick/thread_rows.h"

#include <map>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/relative_age.h"

namespace kelvo::app {

namespace {
// Ids are not checked for repeats: the second chat with an id is keyed as
// its second occurrence, so both stay rows.
std::vector<std::string> keys(const std::vector<ThreadRow>& rows) {
    std::vector<std::string> made;
    made.reserve(rows.size());
    std::map<kit::UUID, int> seen;
    for (const ThreadRow& row : rows) {
        std::string key(reinterpret_cast<const char*>(row.id.bytes().data()), row.id.bytes().size());
        int occurrence = seen[row.id]++;
        if (occurrence > 0) key += "#" + std::to_string(occurrence);
        made.push_back(std::move(key));
    }
    return made;
}
}  // namespace

std::vector<ThreadRow> threadRows(const std::vector<SidekickThread>& threads, const std::optional<kit::UUID>& currentID,
                                  const std::optional<kit::UUID>& workingThread) {
    std::vector<ThreadRow> rows;
    rows.reserve(threads.size());
    // Only the first chat with the current id is the current chat.
    bool currentTaken = false;
    for (const SidekickThread& thread : threads) {
        bool selected = !currentTaken && currentID == thread.id;
        currentTaken = currentTaken || selected;
        rows.push_back({.id = thread.id,
                        .title = thread.title,
                        .provider = thread.provider,
                        .updatedAt = thread.updatedAt,
                        .selected = selected,
                        .working = workingThread == thread.id});
    }
    return rows;
}

ThreadRows::ThreadRows(const platform::Clock& clock, QObject* parent) : KeyedListModel(parent), clock_(clock) {}

void ThreadRows::update(std::vector<ThreadRow> next) {
    std::vector<std::string> nextKeys = keys(next);
    follow(std::move(next), nextKeys);
}

int ThreadRows::workingRow() const {
    for (std::size_t at = 0; at < rows().size(); ++at)
        if (rows()[at].working) return int(at);
    return -1;
}

QVariant ThreadRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ThreadRow& row = this->row(index.row());
    auto age = [&] { return relativeAge(row.updatedAt, clock_.now()); };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A title is the person's own words, on one line.
        return oneLine(row.title);
    case detailRole:
    case Qt::AccessibleDescriptionRole: return shown(row.provider.title()) + " · " + age();
    case providerRole: return shown(row.provider.title());
    case ageRole: return age();
    case selectedRole: return row.selected;
    case workingRole: return row.working;
    default: return {};
    }
}

}  // namespace kelvo::app
