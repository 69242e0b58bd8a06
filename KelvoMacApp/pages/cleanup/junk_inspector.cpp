/*
 * Fills the inspector column for the subject picked in the model. Each refresh empties the column
 * and builds it anew, for a category, an item or the idle hints, from model reads made under the
 * observer. The buttons do not change the panel directly: they call the basket, the cleanup model,
 * the inspected subject or the workspace, and the panel follows when the model changes. As widgets
 * are short-lived and data may be replaced, button handlers keep their own copies of what they act
 * on.
 */
#include "KelvoMacApp/pages/cleanup/junk_inspector.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/shell/components/wrapping_row.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/safety_tag.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr KeyHintLine kJunkIdleKeys[] = {
    {.keys = "J K", .label = "Move down and up"},
    {.keys = "X", .label = "Select or deselect"},
    {.keys = "→ ←", .label = "Open and close a category"},
    {.keys = "⌘↩", .label = "Review the plan"},
};
constexpr InspectorIdle kJunkIdle{.keys = kJunkIdleKeys};
}  // namespace

InspectorIdle junkInspectorIdle() { return kJunkIdle; }

JunkInspector::JunkInspector(AppContext& context, QWidget* parent)
    // The scrolling area is an unnamed filler: its buttons take the focus.
    : InspectorColumn(ScrollFocus::buttonsOnly, parent), context_(context), observer_([this] { refresh(); }, this) {
    refresh();
}

// Clearing comes first because the show functions only append blocks; without it the old subject
// would stay above the new one.
void JunkInspector::refresh() {
    clear();
    observer_.track([&] {
        const auto& subject = context_.model.inspected();
        if (!subject) return showMissing();
        if (const auto* chosen = std::get_if<Inspected::Category>(&subject->value)) {
            // The subject holds only an id, so its data is fetched on each refresh. A category
            // that the model no longer has falls back to the idle content.
            auto category = context_.model.cleanup().category(chosen->id);
            return category ? showCategory(*category) : showMissing();
        }
        if (const auto* chosen = std::get_if<Inspected::Item>(&subject->value)) {
            auto category = context_.model.cleanup().category(chosen->category);
            if (!category) return showMissing();
            // An item is found by its path within its category, so it counts as missing when
            // either of the two is gone.
            auto item = std::ranges::find(category->items, chosen->path, &client::JunkItem::path);
            return item != category->items.end() ? showItem(*item, *category) : showMissing();
        }
        showMissing();
    });
    // Added after whatever was shown, so the spare height gathers at the bottom and the blocks
    // stay at the top.
    blocks()->addStretch(1);
}

// Starts a titled block and returns its layout, so the caller can add several widgets under one
// title, as the removal section does with its tag, help text and note.
QVBoxLayout* JunkInspector::section(const QString& title) {
    QVBoxLayout* block = addBlock();
    block->addWidget(new Eyebrow(context_.theme, title, Token::textTertiary, content()));
    return block;
}

void JunkInspector::showMissing() {
    // The same idle content as with nothing picked, inside this panel's padding.
    addPlaceholder(makeInspectorPlaceholder(context_.theme, kJunkIdle, content()));
}

void JunkInspector::showCategory(const client::JunkCategory& category) {
    AppModel& model = context_.model;
    const ThemeStore& theme = context_.theme;
    auto* header = addBlock();
    header->addWidget(wordWrappedLabel(theme, FontRole::title2, Token::textPrimary, verbatim(category.name), content()));
    header->addWidget(new ThemedLabel(theme, FontRole::title, Token::textPrimary, shown(format::bytes(category.bytes)), content()));
    header->addWidget(new ThemedLabel(
        theme, FontRole::callout, Token::textSecondary,
        shown(format::count(std::int64_t(category.items.size()), "item", "items") + " · " +
              format::bytes(model.basket().selectedBytes(category)) + " selected"),
        content()));

    section(shown("What it is"))->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, verbatim(category.explain), content()));
    auto* remove = section(shown("If you remove it"));
    remove->addWidget(new SafetyTag(theme, category.safety, content()));
    remove->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, shown(safetyLook(category.safety).help), content()));

    // Only categories whose action is moving to the Trash can be selected here. Of the others, the
    // one with the id "trash" gets a button that opens the Trash, and the rest get no button.
    if (category.action == client::CategoryAction::moveToTrash) {
        // The label offers deselecting only when the basket reports the category as on; any other
        // state reads "Select all".
        bool all = model.basket().checkState(category) == CheckState::on;
        auto* button = new StyledButton(theme, StyledButton::Style::secondary, all ? shown("Deselect all") : shown("Select all"), content());
        // The category is captured by value, since the parameter is a reference that need not last
        // until the click.
        connect(button, &QAbstractButton::clicked, this, [&model, category] { model.basket().toggle(category); });
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        blocks()->addLayout(row);
    } else if (category.id == "trash") {
        auto* button = new StyledButton(theme, StyledButton::Style::secondary, shown("Open Trash"), content());
        connect(button, &QAbstractButton::clicked, this, [this] { context_.workspace.openTrash(); });
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        blocks()->addLayout(row);
    }
}

void JunkInspector::showItem(const client::JunkItem& item, const client::JunkCategory& category) {
    AppModel& model = context_.model;
    const ThemeStore& theme = context_.theme;
    // Whole seconds since the clock's epoch, taken from the context's clock, as the present
    // against which the item's newest change is measured.
    auto now = std::chrono::duration_cast<std::chrono::seconds>(context_.clock.now().time_since_epoch()).count();
    auto* header = addBlock();
    header->addWidget(new WrappingText(theme, FontRole::title2, Token::textPrimary, oneLine(item.name), content(), 3));
    header->addWidget(new ThemedLabel(theme, FontRole::title, Token::textPrimary, shown(format::bytes(item.bytes)), content()));
    // Lowercased on its own because it continues the phrase after "changed"; the file count before
    // it is left as formatted.
    QString age = shown(format::age(item.newestMtime, now)).toLower();
    header->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                      shown(format::count(std::int64_t(item.files), "file", "files") + " · changed ") + age,
                                      content()));

    auto* location = section(shown("Location"));
    location->addWidget(
        new WrappingText(theme, FontRole::mono, Token::textSecondary, oneLine(format::path(item.path, model.home())), content()));
    auto* reveal = new StyledButton(theme, StyledButton::Style::quiet, shown("Reveal in Finder"), content(), Token::accentText);
    // The path is copied into the handler, as the item reference may be gone by the time of the
    // click.
    connect(reveal, &QAbstractButton::clicked, this, [this, target = item.path] { context_.workspace.reveal(target); });
    location->addWidget(reveal, 0, Qt::AlignLeft);

    auto* remove = section(shown("If you remove it"));
    remove->addWidget(new SafetyTag(theme, item.safety, content()));
    remove->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textSecondary, shown(safetyLook(item.safety).help), content()));
    // The note is optional and adds a third line to this section only when the item has one.
    if (item.note) remove->addWidget(wordWrappedLabel(theme, FontRole::callout, Token::textTertiary, verbatim(*item.note), content()));

    auto* partOf = new StyledButton(theme, StyledButton::Style::quiet, verbatim(category.name), content(), Token::accentText);
    // Leads from the item up to its category by changing the inspected subject, which this panel
    // then shows.
    connect(partOf, &QAbstractButton::clicked, this, [&model, id = category.id] { model.inspect(Inspected::category(id)); });
    section(shown("Part of"))->addWidget(partOf, 0, Qt::AlignLeft);

    // Both buttons rarely fit a narrow panel side by side: the second then
    // goes under the first.
    auto* row = new WrappingRow(8);
    // Other categories get no plan button, so for their items the row holds only "Never show
    // again".
    if (category.action == client::CategoryAction::moveToTrash) {
        // The basket's selection is looked up by path, and the label names what a click will do: a
        // path already in it reads "Remove from plan".
        bool planned = model.basket().selection().contains(item.path);
        auto* plan = new StyledButton(theme, StyledButton::Style::secondary,
                                      planned ? shown("Remove from plan") : shown("Add to plan"), content());
        connect(plan, &QAbstractButton::clicked, this, [&model, item, category] { model.basket().toggle(item, category); });
        row->addWidget(plan);
    }
    auto* never = new StyledButton(theme, StyledButton::Style::quiet, shown("Never show again"), content(), Token::textSecondary);
    connect(never, &QAbstractButton::clicked, this, [&model, target = item.path] { model.cleanup().ignore(target); });
    row->addWidget(never);
    blocks()->addLayout(row);
}

}  // namespace kelvo::app
