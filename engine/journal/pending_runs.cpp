#include "engine/journal/pending_runs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "engine/fs/file_io.h"
#include "engine/fs/folder_names.h"
#include "engine/base/identifier.h"
#include "engine/base/path_components.h"
#include "platform/freedesktop_trash.h"
#include "platform/trash_info.h"
#include "platform/trash_location.h"

namespace kelvo {

namespace {

constexpr std::string_view kFolderName = "journal.pending";
constexpr std::string_view kRecordSuffix = ".jsonl";
// A Trash record older than its run's record by more than this is not the
// run's: it cannot have been written after the run began. An hour covers a
// change of clocks, as the records keep local time.
constexpr std::time_t kClockSlackSeconds = 3600;

bool exists_unfollowed(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

std::vector<std::string> names_in(const std::string& dir) { return folder_names(dir).value_or(std::vector<std::string>{}); }

void sync_folder(const std::string& dir) {
    const UniqueFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
}

// One item a Trash holds, from its .trashinfo record.
struct TrashEntry {
    std::string original;  // absolute; empty for a record that does not read
    std::string info;      // the record's path
    std::string item;      // files/NAME
    std::time_t deleted = 0;
    bool present = false;  // files/NAME stands
};

// The records of the Trash folders looked at so far, each read once.
class TrashIndex {
public:
    const std::vector<TrashEntry>& entries(const platform::TrashLocation& location) {
        auto [slot, fresh] = by_root_.try_emplace(location.root);
        if (fresh) slot->second = read(location);
        return slot->second;
    }

private:
    static std::vector<TrashEntry> read(const platform::TrashLocation& location) {
        std::vector<TrashEntry> out;
        const std::string info_dir = location.root + "/info";
        for (const std::string& name : names_in(info_dir)) {
            if (!name.ends_with(platform::kTrashInfoSuffix) || name.size() == platform::kTrashInfoSuffix.size()) continue;
            const std::string info = info_dir + "/" + name;
            const std::string item = location.root + "/files/" + name.substr(0, name.size() - platform::kTrashInfoSuffix.size());
            const auto text = read_whole_file(info);
            const auto parsed = text ? platform::parse_trash_info(*text) : std::nullopt;
            if (!parsed) {
                // A record a kill left before its text was written: its age is its own.
                struct stat st {};
                if (text && ::lstat(info.c_str(), &st) == 0) out.push_back({{}, info, item, st.st_mtime, exists_unfollowed(item)});
                continue;
            }
            std::string original = parsed->path;
            if (!location.top.empty()) original = path::join(location.top, original);
            out.push_back({path::normalise(original), info, item, parsed->deleted, exists_unfollowed(item)});
        }
        return out;
    }
    std::map<std::string, std::vector<TrashEntry>> by_root_;
};

// The device an item at `p` was on: that of the nearest folder above it that still stands.
std::optional<dev_t> device_of_place(std::string_view p) {
    auto folder = path::parent(p);
    while (folder) {
        struct stat st {};
        if (::stat(folder->c_str(), &st) == 0) return st.st_dev;
        folder = path::parent(*folder);
    }
    return std::nullopt;
}

// What the journal already says, for telling what a record adds.
struct JournalIndex {
    std::set<std::string> batch_ids;
    std::set<std::string> trashed;  // every Trash path a batch holds and has not put back
    std::map<std::string, std::vector<MovedItem>> moved;  // batch id -> items
    std::map<std::string, path::PathSet> restored;        // batch id -> originals put back

    explicit JournalIndex(const std::vector<Event>& events) {
        for (const Event& event : events) {
            if (const auto* t = std::get_if<TrashedEvent>(&event)) {
                batch_ids.insert(t->batch_id);
                auto& list = moved[t->batch_id];
                list.insert(list.end(), t->moved.begin(), t->moved.end());
            } else {
                const auto& r = std::get<RestoredEvent>(event);
                restored[r.batch_id].insert(r.restored.begin(), r.restored.end());
            }
        }
        // A Trash name is used again once its item is back in its place.
        for (const auto& [batch_id, items] : moved) {
            const auto& back = restored[batch_id];
            for (const auto& item : items) {
                if (!back.contains(item.original)) trashed.insert(item.trashed);
            }
        }
    }
};

}  // namespace

struct PendingRuns::Record {
    std::string path;
    UniqueFd lock;
    std::optional<Event> planned;  // none: not a record that reads
    std::time_t written = 0;
};

namespace {

// The line a run cut short leaves, and the Trash records it left without
// their item (to remove when the line is written).
struct Outcome {
    std::optional<Event> line;
    std::vector<std::string> stale_trash_records;
};

Outcome trashed_outcome(const TrashedEvent& planned, std::time_t written, JournalIndex& journal, TrashIndex& trash) {
    Outcome outcome;
    if (journal.batch_ids.contains(planned.batch_id)) return outcome;  // its line was written
    TrashedEvent line{planned.batch_id, planned.plan_id, planned.at, planned.source, {}, {}};
    for (const MovedItem& item : planned.moved) {
        const std::string original = path::normalise(item.original);
        const auto dev = device_of_place(original);
        if (!dev) continue;
        const TrashEntry* newest = nullptr;
        for (const auto& location : platform::trash_locations_for(original, *dev)) {
            for (const TrashEntry& entry : trash.entries(location)) {
                if (entry.deleted + kClockSlackSeconds < written) continue;
                if (entry.original.empty() && !entry.present) outcome.stale_trash_records.push_back(entry.info);
                if (entry.original != original) continue;
                if (!entry.present) {
                    outcome.stale_trash_records.push_back(entry.info);
                    continue;
                }
                if (journal.trashed.contains(entry.item)) continue;
                if (!newest || entry.deleted >= newest->deleted) newest = &entry;
            }
        }
        if (!newest) continue;
        journal.trashed.insert(newest->item);
        line.moved.push_back({item.original, newest->item, item.bytes});
    }
    journal.batch_ids.insert(planned.batch_id);
    if (!line.moved.empty()) outcome.line = std::move(line);
    return outcome;
}

Outcome restored_outcome(const RestoredEvent& planned, JournalIndex& journal) {
    Outcome outcome;
    const auto batch = journal.moved.find(planned.batch_id);
    if (batch == journal.moved.end()) return outcome;
    path::PathSet tried(planned.restored.begin(), planned.restored.end());
    auto& already = journal.restored[planned.batch_id];
    RestoredEvent line{planned.batch_id, planned.at, {}, {}};
    for (const MovedItem& item : batch->second) {
        if (!tried.contains(item.original) || already.contains(item.original)) continue;
        // Put back: gone from the Trash and standing in its place again.
        if (exists_unfollowed(item.trashed) || !exists_unfollowed(item.original)) continue;
        line.restored.push_back(item.original);
        already.insert(item.original);
        if (auto info = platform::trash_info_path(item.trashed); !info.empty()) outcome.stale_trash_records.push_back(info);
    }
    if (!line.restored.empty()) outcome.line = std::move(line);
    return outcome;
}

Outcome outcome_of(const std::optional<Event>& planned, std::time_t written, JournalIndex& journal, TrashIndex& trash) {
    if (!planned) return {};
    if (const auto* t = std::get_if<TrashedEvent>(&*planned)) return trashed_outcome(*t, written, journal, trash);
    return restored_outcome(std::get<RestoredEvent>(*planned), journal);
}

}  // namespace

PendingRuns::PendingRuns(const std::string& journal)
    : dir_(path::join(path::parent(journal).value_or("."), kFolderName)) {}

void PendingRuns::Run::finish() {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
    lock_ = UniqueFd();
}

IoResult<PendingRuns::Run> PendingRuns::begin(const Event& planned) {
    auto line = encode_event_line(planned);
    if (!line) return std::unexpected(line.error());
    if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(IoError::from_errno(errno, dir_));
    // Written under a name no reader takes, locked, then renamed into view: a
    // reader never finds the record of a live run unlocked or half written.
    const std::string name = new_identifier() + new_identifier();
    const std::string draft = path::join(dir_, name + ".draft");
    const std::string final_path = path::join(dir_, name + std::string(kRecordSuffix));
    UniqueFd fd(::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return std::unexpected(IoError::from_errno(errno, draft));
    auto fail = [&](int err) {
        ::unlink(draft.c_str());
        return std::unexpected(IoError::from_errno(err, draft));
    };
    if (::flock(fd.get(), LOCK_EX) != 0) return fail(errno);
    std::string_view rest = *line;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd.get(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (::rename(draft.c_str(), final_path.c_str()) != 0) return fail(errno);
    sync_folder(dir_);
    return Run(final_path, std::move(fd));
}

std::vector<PendingRuns::Record> PendingRuns::unheld_records() const {
    std::vector<Record> records;
    for (const std::string& name : names_in(dir_)) {
        if (!name.ends_with(kRecordSuffix)) continue;
        Record record{path::join(dir_, name), {}, std::nullopt, 0};
        record.lock = UniqueFd(::open(record.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!record.lock || ::fstat(record.lock.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Held: its run is still going on in some process.
        if (::flock(record.lock.get(), LOCK_EX | LOCK_NB) != 0) continue;
        record.written = st.st_mtime;
        if (const auto text = read_whole_file(record.path)) {
            const std::string_view first(text->data(), std::min(text->find('\n'), text->size()));
            record.planned = decode_event_line(first);
        }
        records.push_back(std::move(record));
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.written != b.written ? a.written < b.written : a.path < b.path;
    });
    return records;
}

std::vector<Event> PendingRuns::recovered(const std::vector<Event>& journal) const {
    std::vector<Event> lines;
    JournalIndex index(journal);
    TrashIndex trash;
    for (const Record& record : unheld_records()) {
        if (auto outcome = outcome_of(record.planned, record.written, index, trash); outcome.line) {
            lines.push_back(std::move(*outcome.line));
        }
    }
    return lines;
}

void PendingRuns::recover(const std::vector<Event>& journal, const std::string& journal_path) {
    JournalIndex index(journal);
    TrashIndex trash;
    for (const Record& record : unheld_records()) {
        const Outcome outcome = outcome_of(record.planned, record.written, index, trash);
        if (outcome.line) {
            const auto line = encode_event_line(*outcome.line);
            if (!line || !append_line_synced(journal_path, *line)) continue;
        }
        for (const std::string& info : outcome.stale_trash_records) {
            // Only a record whose item is really gone from the Trash.
            const std::string item = info.substr(0, info.size() - platform::kTrashInfoSuffix.size());
            const auto slash = item.rfind("/info/");
            if (slash == std::string::npos) continue;
            if (!exists_unfollowed(item.substr(0, slash) + "/files/" + item.substr(slash + 6))) ::unlink(info.c_str());
        }
        ::unlink(record.path.c_str());
    }
}

}  // namespace kelvo
