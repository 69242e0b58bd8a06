#pragma once
// Whether a file is still as its Debian package installed it: the package's
// recorded md5sum (dpkg's info/*.md5sums) against the file's contents. This
// stands in for code signatures: a file a package put there and nobody
// changed is the distribution's own.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <oneapi/tbb/collaborative_call_once.h>

namespace kelvo::platform {

class DpkgProvenance {
public:
    enum class Verdict {
        unrecorded,  // no package records the file (never read)
        matches,     // recorded, contents as installed
        changed,     // recorded, contents differ
        notRegular,  // recorded, but not a regular file now (never read)
        unreadable,  // recorded, but it could not be read
    };

    // `admindir`: dpkg's database folder, normally "/var/lib/dpkg".
    explicit DpkgProvenance(std::string admindir);

    // The verdict for the file at `path`: links resolved, then the
    // merged-/usr alias tried ("/usr/bin/ls" is recorded as "/bin/ls").
    // Digests are cached per path, size and modification time. Thread-safe.
    Verdict verdict(const std::string& path) const;

    // The number of recorded files (loads the records when not yet loaded).
    std::size_t recordedFiles() const;

private:
    using Digest = std::array<std::uint8_t, 16>;
    struct Cached {
        off_t size;
        std::int64_t mtimeNs;
        Verdict verdict;
    };
    void load() const;
    const Digest* recorded(const std::string& path) const;

    std::string admindir_;
    mutable tbb::collaborative_once_flag loaded_;
    // The md5sums files' text, kept whole; the index points into it.
    mutable std::vector<std::string> texts_;
    // Recorded paths without their leading "/" with their digests, sorted
    // by the path's hash: one allocation and a sort load far faster than a
    // node-based map.
    struct Record {
        std::size_t hash;
        std::string_view path;
        Digest digest;
    };
    mutable std::vector<Record> sums_;
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, Cached> cache_;
};

}  // namespace kelvo::platform
