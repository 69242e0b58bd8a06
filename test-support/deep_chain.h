#pragma once
// Folder chains deeper than the system's limit on path length, made and
// removed relative to open folders (their full paths cannot be used).

#include <string>

namespace kelvo::testing {

// Makes `levels` nested folders named `name` below `base` and a file
// "deep.bin" of 4096 bytes in the deepest. Returns false when a step fails.
bool make_deep_chain(const std::string& base, int levels, const std::string& name);

// Removes a chain make_deep_chain made (with whatever is left in its deepest
// folder's "deep.bin"). `name` must not start with "deep-chain-".
void remove_deep_chain(const std::string& base, const std::string& name);

}  // namespace kelvo::testing
