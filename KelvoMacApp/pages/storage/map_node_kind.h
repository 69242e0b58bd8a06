#pragma once
// What each kind of map node looks like: its symbol (rows, inspector, large
// files), its row badge, and whether its treemap block is only outlined
// (places the walk could not size by reading).

#include <optional>
#include <string_view>

#include "engine-interface/KelvoEngine/map_records.h"

namespace kelvo::app {

std::string_view mapKindSymbol(client::MapNodeKind kind);
std::optional<std::string_view> mapKindBadge(client::MapNodeKind kind);
bool mapKindIsOutlined(client::MapNodeKind kind);

}  // namespace kelvo::app
