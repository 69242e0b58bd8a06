#pragma once
// Runs that survive a crash. Before an execution moves its first item, or a
// put-back its first, the run's planned items are written durably to a record
// of their own in "journal.pending/" beside the journal, and the record is
// held locked while the run goes on. The journal line is written as always at
// the end, and then the record goes. A record still there, and no longer
// locked, is a run that was cut short: the next engine that may write turns
// it into the journal's normal lines for what did happen (the items that
// reached the Trash, matched by their .trashinfo records; the items that
// stand back in their places) and drops the record. Readers that write
// nothing see those lines as they will be, without writing them.

#include <string>
#include <vector>

#include "engine/base/io_error.h"
#include "engine/journal/journal_event.h"
#include "engine/fs/unique_fd.h"

namespace kelvo {

class PendingRuns {
public:
    // `journal` is the journal's path; the records live beside it.
    explicit PendingRuns(const std::string& journal);

    // A run under way: its record, locked until the object goes away.
    class Run {
    public:
        Run() = default;
        Run(std::string path, UniqueFd lock) : path_(std::move(path)), lock_(std::move(lock)) {}
        // Removes the record: its run's line is in the journal.
        void finish();

    private:
        std::string path_;
        UniqueFd lock_;
    };

    // Writes and flushes the record of a run about to start: an execution as
    // the Trashed event it plans (every item's `trashed` empty), a put-back as
    // the Restored event it plans (every item it will try in `restored`).
    IoResult<Run> begin(const Event& planned);

    // The journal lines of runs cut short (records nobody holds), given the
    // journal's events as read. Reads the Trash; writes nothing.
    std::vector<Event> recovered(const std::vector<Event>& journal) const;

    // Appends the lines of runs cut short to the journal, removes the Trash
    // records those runs left without their item, and drops the run records.
    // A record whose lines cannot be appended stays for the next start.
    void recover(const std::vector<Event>& journal, const std::string& journal_path);

private:
    struct Record;
    std::vector<Record> unheld_records() const;
    std::string dir_;
};

}  // namespace kelvo
