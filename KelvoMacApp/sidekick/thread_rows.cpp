/*
 * Turns the assistant's chats into plain row values and serves them to the list view. threadRows
 * works out which row is selected and which is working; update hands the result to the keyed
 * model, which matches old rows to new ones by id; data then formats a row for the role asked.
 * Ages are not stored in rows, so time passing alone makes no row differ.
 */
#include "KelvoMacApp/sidekick/thread_rows.h"

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/relative_age.h"

namespace kelvo::app {

std::vector<ThreadRow> threadRows(const std::vector<SidekickThread>& threads, const std::optional<kit::UUID>& currentID,
                                  const std::optional<kit::UUID>& workingThread) {
    std::vector<ThreadRow> rows;
    rows.reserve(threads.size());
    // Only the first chat with the current id is the current chat.
    bool currentTaken = false;
    for (const SidekickThread& thread : threads) {
        // An empty currentID equals no id, so then no row is selected. The working flag below has
        // no such first-only guard: chats that share the running id are all marked.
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
    // Ids are not checked for repeats: a second chat with an id is its second row.
    follow(std::move(next), [](const ThreadRow& row) {
        // The key is the id's raw bytes. The length is passed because a zero byte inside the id
        // would otherwise end the string early.
        return std::string(reinterpret_cast<const char*>(row.id.bytes().data()), row.id.bytes().size());
    });
}

int ThreadRows::workingRow() const {
    for (std::size_t at = 0; at < rows().size(); ++at)
        if (rows()[at].working) return int(at);
    return -1;
}

QVariant ThreadRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ThreadRow& row = this->row(index.row());
    // A lambda, so the clock is read just for the roles that show an age.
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
