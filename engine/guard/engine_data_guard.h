#pragma once
// The engine's own files (settings, history journal, quarantine) live in its
// data folder inside the home folder, where a storage map, a malware scan or an
// agent can reach them. Nothing may move that folder, anything in it, or a
// folder that holds it: the history needed to put things back would go too.

#include <string_view>

namespace kelvo {

// True when `path` is the data folder, lies inside it or holds it, as written
// or with symbolic links in the parent folders resolved.
bool touches_engine_data(std::string_view path, std::string_view data_dir);

}  // namespace kelvo
