#include "KelvoMacApp/pages/cleanup/junk_inspector.h"

#include <QHBoxLayout>
#include <QScrollArea>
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
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
ThemedLabel* wrapped(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent) {
    auto* label = new ThemedLabel(theme, font, colour, text, parent);
    label->setWordWrap(true);
    return label;
}
}  // namespace

JunkInspector::JunkInspector(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // an unnamed filler; its buttons take the focus
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    content_ = new QWidget(scroll);
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(24);
    scroll->setWidget(content_);
    refresh();
}

void JunkInspector::refresh() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        if (item->layout()) {
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                if (inner->widget()) inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    observer_.track([&] {
        const auto& subject = context_.model.inspected();
        if (!subject) return showMissing();
        if (const auto* chosen = std::get_if<Inspected::Category>(&subject->value)) {
            auto category = context_.model.cleanup().category(chosen->id);
            return category ? showCategory(*category) : showMissing();
        }
        if (const auto* chosen = std::get_if<Inspected::Item>(&subject->value)) {
            auto category = context_.model.cleanup().category(chosen->category);
            if (!category) return showMissing();
            auto item = std::ranges::find(category->items, chosen->path, &client::JunkItem::path);
            return item != category->items.end() ? showItem(*item, *category) : showMissing();
        }
        showMissing();
    });
    column_->addStretch(1);
}

QVBoxLayout* JunkInspector::section(const QString& title) {
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    group->addWidget(new Eyebrow(context_.theme, title, Token::textTertiary, content_));
    column_->addLayout(group);
    return group;
}

void JunkInspector::showMissing() {
    // The same idle content as with nothing picked, inside this panel's padding.
    QWidget* placeholder = makeInspectorPlaceholder(context_.theme, content_);
    placeholder->layout()->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(placeholder);
}

void JunkInspector::showCategory(const client::JunkCategory& category) {
    AppModel& model = context_.model;
    const ThemeStore& theme = context_.theme;
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(wrapped(theme, FontRole::title2, Token::textPrimary, verbatim(category.name), content_));
    header->addWidget(new ThemedLabel(theme, FontRole::title, Token::textPrimary, shown(format::bytes(category.bytes)), content_));
    header->addWidget(new ThemedLabel(
        theme, FontRole::callout, Token::textSecondary,
        shown(format::count(std::int64_t(category.items.size()), "item", "items") + " · " +
              format::bytes(model.basket().selectedBytes(category)) + " selected"),
        content_));
    column_->addLayout(header);

    section(shown("What it is"))->addWidget(wrapped(theme, FontRole::callout, Token::textSecondary, verbatim(category.explain), content_));
    auto* remove = section(shown("If you remove it"));
    remove->addWidget(new SafetyTag(theme, category.safety, content_));
    remove->addWidget(wrapped(theme, FontRole::callout, Token::textSecondary, shown(safetyLook(category.safety).help), content_));

    if (category.action == client::CategoryAction::moveToTrash) {
        bool all = model.basket().checkState(category) == CheckState::on;
        auto* button = new StyledButton(theme, StyledButton::Style::secondary, all ? shown("Deselect all") : shown("Select all"), content_);
        connect(button, &QAbstractButton::clicked, this, [&model, category] { model.basket().toggle(category); });
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        column_->addLayout(row);
    } else if (category.id == "trash") {
        auto* button = new StyledButton(theme, StyledButton::Style::secondary, shown("Open Trash"), content_);
        connect(button, &QAbstractButton::clicked, this, [this] { context_.workspace.openTrash(); });
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        column_->addLayout(row);
    }
}

void JunkInspector::showItem(const client::JunkItem& item, const client::JunkCategory& category) {
    AppModel& model = context_.model;
    const ThemeStore& theme = context_.theme;
    auto now = std::chrono::duration_cast<std::chrono::seconds>(context_.clock.now().time_since_epoch()).count();
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(new WrappingText(theme, FontRole::title2, Token::textPrimary, oneLine(item.name), content_, 3));
    header->addWidget(new ThemedLabel(theme, FontRole::title, Token::textPrimary, shown(format::bytes(item.bytes)), content_));
    QString age = shown(format::age(item.newestMtime, now)).toLower();
    header->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                      shown(format::count(std::int64_t(item.files), "file", "files") + " · changed ") + age,
                                      content_));
    column_->addLayout(header);

    auto* location = section(shown("Location"));
    location->addWidget(
        new WrappingText(theme, FontRole::mono, Token::textSecondary, oneLine(format::path(item.path, model.home())), content_));
    auto* reveal = new StyledButton(theme, StyledButton::Style::quiet, shown("Reveal in Finder"), content_, Token::accentText);
    connect(reveal, &QAbstractButton::clicked, this, [this, target = item.path] { context_.workspace.reveal(target); });
    location->addWidget(reveal, 0, Qt::AlignLeft);

    auto* remove = section(shown("If you remove it"));
    remove->addWidget(new SafetyTag(theme, item.safety, content_));
    remove->addWidget(wrapped(theme, FontRole::callout, Token::textSecondary, shown(safetyLook(item.safety).help), content_));
    if (item.note) remove->addWidget(wrapped(theme, FontRole::callout, Token::textTertiary, verbatim(*item.note), content_));

    auto* partOf = new StyledButton(theme, StyledButton::Style::quiet, verbatim(category.name), content_, Token::accentText);
    connect(partOf, &QAbstractButton::clicked, this, [&model, id = category.id] { model.inspect(Inspected::category(id)); });
    section(shown("Part of"))->addWidget(partOf, 0, Qt::AlignLeft);

    // Both buttons rarely fit a narrow panel side by side: the second then
    // goes under the first.
    auto* row = new WrappingRow(8);
    if (category.action == client::CategoryAction::moveToTrash) {
        bool planned = model.basket().selection().contains(item.path);
        auto* plan = new StyledButton(theme, StyledButton::Style::secondary,
                                      planned ? shown("Remove from plan") : shown("Add to plan"), content_);
        connect(plan, &QAbstractButton::clicked, this, [&model, item, category] { model.basket().toggle(item, category); });
        row->addWidget(plan);
    }
    auto* never = new StyledButton(theme, StyledButton::Style::quiet, shown("Never show again"), content_, Token::textSecondary);
    connect(never, &QAbstractButton::clicked, this, [&model, target = item.path] { model.cleanup().ignore(target); });
    row->addWidget(never);
    column_->addLayout(row);
}

}  // namespace kelvo::app
