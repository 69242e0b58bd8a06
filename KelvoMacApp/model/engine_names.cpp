#include "KelvoMacApp/model/engine_names.h"

#include "engine/cleanup/junk_enums.h"

namespace kelvo::app {

std::string_view groupName(client::CategoryGroup group) {
    // An interface case's wire code is the engine case's position plus one.
    return enumName(cleanup::kCategoryGroupNames, cleanup::CategoryGroup(static_cast<int>(group) - 1));
}

std::string_view kindName(client::MapNodeKind kind) { return enumName(client::kMapNodeKindNames, kind); }

}  // namespace kelvo::app
