#pragma once
// The junk page a category is shown on: Developer for the developer and AI
// groups, System junk for the rest.

#include "KelvoMacApp/model/page.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

constexpr Page categoryPage(client::CategoryGroup group) {
    return group == client::CategoryGroup::developer || group == client::CategoryGroup::ai ? Page::developer : Page::system;
}

}  // namespace kelvo::app
