#pragma once
// What package provenance says of one file.

namespace kelvo::platform {

enum class ProvenanceVerdict {
    unrecorded,  // no package records the file (never read)
    matches,     // recorded, contents as installed
    changed,     // recorded, contents differ
    notRegular,  // recorded, but not a regular file now (never read)
    unreadable,  // recorded, but it could not be read
};

}  // namespace kelvo::platform
