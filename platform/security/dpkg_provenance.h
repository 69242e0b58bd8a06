#pragma once
// Whether a file is still as its Debian package installed it: the package's
// recorded md5sum (dpkg's info/*.md5sums) against the file's contents. This
// stands in for code signatures: a file a package put there and nobody
// changed is the distribution's own.

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <oneapi/tbb/collaborative_call_once.h>

#include "platform/security/mapped_text.h"
#include "platform/security/provenance_index.h"
#include "platform/security/provenance_verdict.h"

namespace kelvo::platform {

class DpkgProvenance {
public:
    using Verdict = ProvenanceVerdict;

    // `admindir`: dpkg's database folder, normally "/var/lib/dpkg".
    // `indexFile`: where verdicts are kept between processes (see
    // provenance_index.h); empty keeps them for this object's life only.
    explicit DpkgProvenance(std::string admindir, std::string indexFile = {});
    // Writes the verdicts learned since the index was read back to its file;
    // a failed write only leaves the next process to judge them again.
    ~DpkgProvenance();
    DpkgProvenance(const DpkgProvenance&) = delete;
    DpkgProvenance& operator=(const DpkgProvenance&) = delete;

    // The verdict for the file at `path`: links resolved, then the
    // merged-/usr alias tried ("/usr/bin/ls" is recorded as "/bin/ls").
    // Verdicts are kept per path, size and modification time, so a file
    // judged before, here or in an earlier process, is answered without
    // reading the package records or the file. Thread-safe.
    Verdict verdict(const std::string& path) const;

    // Finds the records of `paths` (every spelling verdict() tries) in one
    // pass over the package records, keeping nothing else of them, so that
    // verdict() on these paths need not load every record. For a process
    // that judges a few files: a first load reads some ten megabytes into a
    // table, a pass only reads them. Paths already judged, and any when the
    // records are loaded, cost nothing. Thread-safe.
    void lookUp(std::span<const std::string> paths) const;

    // The number of recorded files (loads the records when not yet loaded).
    std::size_t recordedFiles() const;

private:
    using Digest = std::array<std::uint8_t, 16>;
    void load() const;
    // The recorded digest of `path`: from the paths looked up when it was
    // one of them, else from the loaded records.
    Verdict judge(const std::string& path) const;
    std::optional<Digest> recorded(const std::string& path) const;

    std::string admindir_;
    mutable tbb::collaborative_once_flag loaded_;
    // The md5sums files, mapped whole; the index points into them.
    mutable std::vector<MappedText> texts_;
    // Recorded paths without their leading "/" with their digests' hex
    // text, sorted by the path's hash: one allocation and a sort load far
    // faster than a node-based map. A digest is read from its hex only for
    // a path that is asked about.
    // Plain pointers and sizes, so a table of them is made without
    // writing to it first.
    struct Record {
        std::size_t hash;
        const char* path;
        std::size_t pathSize;
        const char* hex;  // 32 characters
    };
    // Left unzeroed when made: the workers fill it side by side.
    mutable std::unique_ptr<Record[]> sumsStorage_;
    mutable std::span<Record> sums_;
    mutable std::atomic<bool> sumsLoaded_ = false;
    // The paths looked up without loading (keys without the leading "/")
    // with their digests; none when no package records the path.
    mutable std::mutex lookedUpMutex_;
    mutable std::map<std::string, std::optional<Digest>, std::less<>> lookedUp_;
    mutable std::mutex indexMutex_;
    mutable ProvenanceIndex index_;
};

}  // namespace kelvo::platform
