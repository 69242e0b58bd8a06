/*
 * Flattens the categories and items of both junk pages into one list of ready-to-draw rows, and
 * serves them to views and screen readers through model roles. A rebuild reads the cleanup
 * records, the basket's selection and the inspected subject together, so ticks, sizes and
 * highlights in one pass agree. Each page then sees its own part through a filtering proxy, which
 * translates between its row numbers and those of the shared list.
 */
#include "KelvoMacApp/pages/cleanup/junk_rows.h"

#include <algorithm>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

void JunkRows::rebuild(const AppModel& model, const std::set<std::string>& expanded) {
    std::vector<JunkRow> rows;
    add(rows, model, Page::system, expanded);
    add(rows, model, Page::developer, expanded);
    // Rows are matched by identity rather than by position, since opening a category shifts every
    // row below it.
    follow(std::move(rows), [](const JunkRow& row) { return row.identity(); });
}

void JunkRows::add(std::vector<JunkRow>& rows, const AppModel& model, Page page,
                   const std::set<std::string>& expanded) const {
    auto categories = model.cleanup().categoriesIn(page);
    const auto& selection = model.basket().selection();
    const auto& inspected = model.inspected();
    const auto* inspectedCategory = inspected ? std::get_if<Inspected::Category>(&inspected->value) : nullptr;
    const auto* inspectedItem = inspected ? std::get_if<Inspected::Item>(&inspected->value) : nullptr;
    // The largest category of this page alone, which each of its category rows carries as the full
    // length for its share bar: with 3 GB and 1 GB, both get 3 GB.
    std::uint64_t largest = 0;
    for (const auto& category : categories) largest = std::max(largest, category.bytes);

    // Starts from the rows already added for the other page, because reserve() takes the total and
    // not the extra.
    std::size_t count = rows.size();
    for (const auto& category : categories) count += 1 + (expanded.contains(category.id) ? category.items.size() : 0);
    rows.reserve(count);
    for (const auto& category : categories) {
        bool advice = category.action == client::CategoryAction::adviceOnly;
        bool open = expanded.contains(category.id);
        std::uint64_t selectedBytes = 0;
        std::size_t ticked = 0;
        // The selection is keyed by path, so a closed category still counts its ticked items.
        for (const auto& item : category.items)
            if (selection.contains(item.path)) {
                selectedBytes += item.bytes;
                ++ticked;
            }
        JunkRow row;
        row.kind = JunkRow::Kind::category;
        row.page = page;
        row.categoryId = category.id;
        row.name = category.name;
        row.count = shown(format::count(std::int64_t(category.items.size()), "item", "items"));
        // Depends on bytes, not on the number of ticks: a category whose ticked items are all
        // empty shows a tick but no selected text.
        row.selected = selectedBytes > 0 ? shown(format::bytes(selectedBytes) + " selected") : QString{};
        row.safety = category.safety;
        row.adviceOnly = advice;
        row.expanded = open;
        row.inspected = inspectedCategory && inspectedCategory->id == category.id;
        // Zero is tested first so that a category without items is off, although 0 ticked also
        // equals its size. With three items, two ticked gives mixed and three gives on.
        row.check = ticked == 0 ? CheckState::off : ticked == category.items.size() ? CheckState::on : CheckState::mixed;
        row.bytes = category.bytes;
        row.largest = largest;
        rows.push_back(std::move(row));
        if (open) {
            for (const auto& item : category.items) {
                JunkRow entry;
                entry.kind = JunkRow::Kind::item;
                entry.page = page;
                entry.categoryId = category.id;
                entry.path = item.path;
                entry.name = item.name;
                if (item.note) entry.note = *item.note;
                entry.newestMtime = item.newestMtime;
                entry.safety = item.safety;
                // The tag appears just where an item departs from its category's safety, which the
                // category row already shows.
                entry.showSafety = item.safety != category.safety;
                entry.adviceOnly = advice;
                entry.inspected =
                    inspectedItem && inspectedItem->category == category.id && inspectedItem->path == item.path;
                entry.check = selection.contains(item.path) ? CheckState::on : CheckState::off;
                entry.bytes = item.bytes;
                rows.push_back(std::move(entry));
            }
        }
        // The last row is the category itself when it is closed or has no items, and otherwise its
        // last item.
        rows.back().closesCategory = true;
    }
}

QVariant JunkRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const JunkRow& r = row(index.row());
    // Reads like "Caches, 3 items, 1.5 GB, mixed, selected"; the final word marks the inspected
    // row, not a ticked one, and item rows leave out the count.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        QString state = r.check == CheckState::on ? "checked" : r.check == CheckState::mixed ? "mixed" : "unchecked";
        QString text = oneLine(r.name) + ", " + (r.kind == JunkRow::Kind::category ? r.count + ", " : QString{}) +
                       shown(format::bytes(r.bytes)) + ", " + state;
        if (r.inspected) text += ", selected";
        return text;
    }
    if (role == Qt::CheckStateRole)
        return r.check == CheckState::on ? Qt::Checked : r.check == CheckState::mixed ? Qt::PartiallyChecked : Qt::Unchecked;
    // An advice-only row's tick is disabled: the description says why.
    if (role == Qt::AccessibleDescriptionRole) return r.adviceOnly ? shown("Advice only") : QString{};
    return {};
}

Qt::ItemFlags JunkRows::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The missing flag is what makes RowAccessible report the row as not checkable.
    if (!row(index.row()).adviceOnly) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Answers with the first match in the shared list, or -1 when no row has this identity, as for an
// item in a closed category.
int JunkRows::find(const std::string& identity) const {
    for (std::size_t at = 0; at < rows().size(); ++at)
        if (rows()[at].identity() == identity) return int(at);
    return -1;
}

// rows_ and page_ are set before the source model is attached, because filterAcceptsRow() reads
// both. The source must outlive this proxy's use of it, as only a reference is held.
JunkPageRows::JunkPageRows(JunkRows& rows, Page page, QObject* parent)
    : QSortFilterProxyModel(parent), rows_(rows), page_(page) {
    setSourceModel(&rows);
}

// The position must be a valid row of this page; any other maps to source row -1.
const JunkRow& JunkPageRows::row(int at) const { return rows_.row(mapToSource(index(at, 0)).row()); }

int JunkPageRows::find(const std::string& identity) const {
    int at = rows_.find(identity);
    // A row of the other page is filtered out, so its mapped index is invalid and its row is also
    // -1. If five system rows come first, source row 6 becomes row 1 of the developer page.
    return at < 0 ? -1 : mapFromSource(rows_.index(at)).row();
}

bool JunkPageRows::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return rows_.row(sourceRow).page == page_;
}

}  // namespace kelvo::app
