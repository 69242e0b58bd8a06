/*
 * Turns a key name into a move of the model's inspected subject, a tick in its basket or a change
 * to the set of expanded categories. No cursor is kept here: each call reads the subject from the
 * model and looks it up in a freshly built list of visible rows. A move writes the new subject
 * back to the model first, then has the caller's scroll function bring that row into view.
 */
#include "KelvoMacApp/pages/cleanup/junk_keyboard.h"

#include <algorithm>

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

namespace {
// Empty when nothing is inspected, or when the subject is neither a junk category nor an item.
std::optional<RowRef> currentRow(const AppModel& model) {
    const auto& subject = model.inspected();
    if (!subject) return std::nullopt;
    if (const auto* category = std::get_if<Inspected::Category>(&subject->value)) return RowRef{.category = category->id, .path = {}};
    if (const auto* item = std::get_if<Inspected::Item>(&subject->value)) return RowRef{.category = item->category, .path = item->path};
    return std::nullopt;
}

// The identities passed to scrollTo must keep the form that JunkRow::identity() builds, or the row
// will not be found.
void select(const RowRef& row, AppModel& model, const ScrollTo& scrollTo) {
    if (row.path) {
        model.inspect(Inspected::item(row.category, *row.path));
        scrollTo("i:" + *row.path);
    } else {
        model.inspect(Inspected::category(row.category));
        scrollTo("c:" + row.category);
    }
}

bool tick(AppModel& model) {
    auto current = currentRow(model);
    if (!current) return false;
    auto category = model.cleanup().category(current->category);
    // The subject can name a category the model no longer has; the key is still consumed, with
    // nothing ticked.
    if (!category) return true;
    if (!current->path) {
        model.basket().toggle(*category);
        return true;
    }
    auto item = std::ranges::find(category->items, *current->path, &client::JunkItem::path);
    if (item != category->items.end()) model.basket().toggle(*item, *category);
    return true;
}
}  // namespace

std::vector<RowRef> visibleRows(const std::vector<client::JunkCategory>& categories,
                                const std::set<std::string>& expanded) {
    std::vector<RowRef> rows;
    for (const auto& category : categories) {
        rows.push_back({.category = category.id, .path = std::nullopt});
        if (!expanded.contains(category.id)) continue;
        for (const auto& item : category.items) rows.push_back({.category = category.id, .path = item.path});
    }
    return rows;
}

bool handleJunkKey(std::string_view key, AppModel& model, Page page, std::set<std::string>& expanded,
                   const ScrollTo& scrollTo) {
    auto rows = visibleRows(model.cleanup().categoriesIn(page), expanded);
    if (rows.empty()) return false;
    auto current = currentRow(model);
    std::optional<std::size_t> index;
    // An inspected item whose category is closed has no visible row, so index stays empty and j or
    // k starts from an end of the list.
    if (current)
        if (auto found = std::ranges::find(rows, *current); found != rows.end()) index = std::size_t(found - rows.begin());
    std::size_t last = rows.size() - 1;

    // With five rows, last is 4: j goes from 3 to 4 and then stays at 4, while without an index j
    // picks row 0 and k picks row 4.
    if (key == "j") {
        select(rows[index ? std::min(*index + 1, last) : 0], model, scrollTo);
        return true;
    }
    if (key == "k") {
        select(rows[index ? (*index == 0 ? 0 : *index - 1) : last], model, scrollTo);
        return true;
    }
    if (key == "home" || key == "end") {
        select(rows[key == "home" ? 0 : last], model, scrollTo);
        return true;
    }
    if (key == "x") return tick(model);
    if (key == "→") {
        if (current && !current->path) expanded.insert(current->category);
        return true;
    }
    if (key == "←") {
        if (current) {
            expanded.erase(current->category);
            // Closing the category hides the inspected item's row, so the inspection moves up to
            // the category; otherwise the next j or k would lose its place.
            if (current->path) {
                model.inspect(Inspected::category(current->category));
                scrollTo("c:" + current->category);
            }
        }
        return true;
    }
    return false;
}

}  // namespace kelvo::app
