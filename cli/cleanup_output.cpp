/*
 * Renders the categories of a cleanup scan in two forms: a text summary with one line per
 * category, and a JSON array that goes down to the single items. Both pass on the byte figures
 * each category already carries; only the two totals heading the text are added up here. Category
 * names go through shown() for the text, while the JSON takes them raw and leaves bad UTF-8 to
 * write_json.
 */
#include "cli/cleanup_output.h"

#include "cli/human.h"
#include "cli/text_layout.h"
#include "engine/base/saturating.h"
#include "platform/wording_table.h"

namespace kelvo::cli {

void print_cleanup_text(std::ostream& out, const std::vector<cleanup::CategoryResult>& categories) {
    std::uint64_t found = 0, selected = 0;
    for (const auto& c : categories) {
        found = saturating_add(found, c.bytes);
        selected = saturating_add(selected, c.selected_bytes);
    }
    out << "\u2264" << human(found) << " found \u00B7 \u2264" << human(selected) << " selected by default\n\n";
    for (const auto& c : categories) {
        out << pad_right(shown(platform::shown_text(c.name)), 32) << " " << pad_left(human(c.bytes), 10) << "  " << pad_left(human(c.selected_bytes), 10)
            << " selected  (" << c.items.size() << " items)\n";
    }
}

Json cleanup_json(const std::vector<cleanup::CategoryResult>& categories) {
    Json out = Json::array();
    for (const auto& c : categories) {
        Json items = Json::array();
        for (const auto& i : c.items) {
            Json item = Json::object();
            json_path::put(item, "path", i.path);
            item["name"] = i.name;
            item["bytes"] = i.bytes;
            item["files"] = i.files;
            item["newest_mtime"] = i.newest_mtime;
            item["safety"] = cleanup::serialized_name(i.safety);
            item["selected"] = i.selected;
            // An absent note is written as null, so the member is there for each item.
            item["note"] = i.note ? Json(*i.note) : Json(nullptr);
            items.push_back(std::move(item));
        }
        // Json keeps insertion order, so moving these assignments changes the order of members in
        // the output.
        Json category = Json::object();
        category["id"] = c.id;
        category["name"] = c.name;
        category["group"] = cleanup::serialized_name(c.group);
        category["safety"] = cleanup::serialized_name(c.safety);
        category["action"] = cleanup::serialized_name(c.action);
        category["explain"] = c.explain;
        category["items"] = std::move(items);
        category["bytes"] = c.bytes;
        category["selected_bytes"] = c.selected_bytes;
        out.push_back(std::move(category));
    }
    return out;
}

}  // namespace kelvo::cli
