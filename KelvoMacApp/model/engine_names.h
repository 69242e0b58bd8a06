#pragma once
// The names of engine values as agents and typed requests read them, taken
// from the tables the engine and its interface keep.

#include <string_view>

#include "engine-interface/KelvoEngine/junk_records.h"
#include "engine-interface/KelvoEngine/map_records.h"

namespace kelvo::app {

// The engine's serialized group name: "system", "developer", "ai", "downloads".
std::string_view groupName(client::CategoryGroup group);
// The interface's case name: "folder", "file", "photosLibrary", …
std::string_view kindName(client::MapNodeKind kind);

}  // namespace kelvo::app
