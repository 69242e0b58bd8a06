#pragma once
// One row of a junk page's list as it is drawn, computed once per model
// change: a category row ("c:" id) or an item row ("i:" path) with its
// texts, check state and sizes.

#include <QString>

#include <cstdint>
#include <string>

#include "KelvoMacApp/model/check_state.h"
#include "KelvoMacApp/model/page.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

struct JunkRow {
    enum class Kind { category, item };
    Kind kind = Kind::category;
    Page page = Page::system;  // the junk page that lists it
    std::string categoryId;
    std::string path;  // items only
    // Items keep their raw values: only the rows on screen are formatted,
    // when painted.
    std::string name;
    std::string note;  // items: the scanner's note
    QString count;     // categories: "3 items"
    QString selected;  // categories: "1.5 GB selected" or empty
    std::int64_t newestMtime = 0;  // items
    client::Safety safety = client::Safety::regenerates;
    bool showSafety = true;  // items show theirs only when it differs
    bool adviceOnly = false;
    bool expanded = false;
    bool inspected = false;
    bool closesCategory = false;  // the last row of its category: a hairline under it
    CheckState check = CheckState::off;
    std::uint64_t bytes = 0;
    std::uint64_t largest = 0;

    // The row's identity for scrolling: "c:" id or "i:" path.
    std::string identity() const { return kind == Kind::category ? "c:" + categoryId : "i:" + path; }
    bool operator==(const JunkRow&) const = default;
};

}  // namespace kelvo::app
