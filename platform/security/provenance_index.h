#pragma once
// Package-provenance verdicts kept between processes, so that a fresh process
// judges the programs it sees without first reading every package's checksum
// list. One verdict per path as asked, valid while the file keeps its size
// and modification time and dpkg's records keep theirs (`recordsStamp`: a
// package installed, upgraded or removed changes it, and with it every
// verdict goes). Not thread-safe: its owner locks.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/security/provenance_verdict.h"

namespace kelvo::platform {

// The file a verdict was given for, as it was then.
struct JudgedFile {
    off_t size = 0;
    std::int64_t mtimeNs = 0;
};

class ProvenanceIndex {
public:
    // Kept in `file`; an empty `file` keeps nothing beyond this object.
    ProvenanceIndex(std::string file, std::string recordsStamp);

    // The kept verdict for `path` when the file is still as it was judged.
    // Reads the file the first time; a missing, foreign (not this user's
    // own, or writable by others), malformed or outdated file holds none.
    std::optional<ProvenanceVerdict> find(const std::string& path, const JudgedFile& now);
    void keep(const std::string& path, const JudgedFile& judged, ProvenanceVerdict verdict);

    // Writes the whole index anew (a new file renamed over the old, its
    // folder made when missing) when a verdict was kept since it was read;
    // false only when that write failed.
    bool save();

private:
    struct Kept {
        JudgedFile judged;
        ProvenanceVerdict verdict;
    };
    void read();

    std::string file_;
    std::string stamp_;
    bool read_ = false;
    bool changed_ = false;
    std::unordered_map<std::string, Kept> kept_;
};

}  // namespace kelvo::platform
