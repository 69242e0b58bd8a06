#pragma once
// A plain serial walk (readdir and lstat by full path) that applies the storage
// walk's counting rules, so the parallel walk can be checked against it.

#include <cstdint>
#include <map>
#include <string>

namespace kelvo::tree::testing {

struct ReferenceTotals {
    std::uint64_t bytes = 0;         // every sighting of a hard-linked file counted
    std::uint64_t linked_bytes = 0;  // of which: bytes of files with two or more links
    std::uint64_t files = 0;
    std::int64_t mtime = 0;
};

struct ReferenceWalk {
    std::map<std::string, ReferenceTotals> folders;  // by path: the root, then root + "/" + names
    std::uint64_t root_bytes = 0;                    // the root's total with each hard-linked file once
};

// Every folder below `root` is entered (packages too); a folder that cannot be
// read adds nothing. Folders other than the root add no allocation of their own.
ReferenceWalk reference_walk(const std::string& root);

}  // namespace kelvo::tree::testing
