#include "KelvoMacApp/shell/inspector_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

std::optional<InspectorSubject> inspectorSubject(AppModel& model) {
    const auto& subject = model.inspected();
    if (!subject) {
        Page page = model.page();
        if (page == Page::photos) return InspectorSubject::photosPage;
        if (page == Page::sidekick) return InspectorSubject::sidekickPage;
        return std::nullopt;
    }
    return static_cast<InspectorSubject>(subject->value.index());
}

InspectorHost::InspectorHost(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      observer_([this] { refresh(); }, this),
      paintObserver_([this] { update(); }, this) {
    setAccessibleName("Inspector");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

QWidget* InspectorHost::placeholder() { return makeInspectorPlaceholder(context_.theme, this); }

QWidget* makeInspectorPlaceholder(const ThemeStore& theme, QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new Eyebrow(theme, shown("Inspector"), Token::textTertiary, panel));
    auto* text = new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                 shown("Select a row to see what it is, how much space it takes and whether it's safe to remove."),
                                 panel);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, panel));
    column->addWidget(new Eyebrow(theme, shown("Keyboard"), Token::textTertiary, panel));
    auto* hints = new QVBoxLayout;
    hints->setSpacing(6);
    for (auto [keys, label] : {std::pair{"J K", "Move down and up"}, std::pair{"X", "Select or deselect"},
                               std::pair{"→ ←", "Open and close a category"}, std::pair{"⌘↩", "Review the plan"},
                               std::pair{"⌘K", "Command palette"}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(new KeyHint(theme, keys, panel));
        row->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary, shown(label), panel));
        row->addStretch(1);
        hints->addLayout(row);
    }
    column->addLayout(hints);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, panel));
    column->addWidget(new Eyebrow(theme, shown("Promise"), Token::textTertiary, panel));
    auto* promise = new ThemedLabel(
        theme, FontRole::callout, Token::textSecondary,
        shown("Kelvo only moves things to the Trash, after you review them. Everything can be put back from History until "
              "you empty the Trash."),
        panel);
    promise->setWordWrap(true);
    column->addWidget(promise);
    column->addStretch(1);
    return panel;
}

void InspectorHost::refresh() {
    std::optional<InspectorSubject> subject;
    observer_.track([&] { subject = inspectorSubject(context_.model); });
    const ViewFactory* make = subject ? context_.registry.inspector(*subject) : nullptr;
    if (!make) subject.reset();
    // A registered inspector reads the model itself; the host only swaps it
    // when the kind of subject changes.
    if (shownOnce_ && subject == shownSubject_) return;
    shownOnce_ = true;
    shownSubject_ = subject;
    if (content_) content_->deleteLater();
    content_ = make ? (*make)(context_, this) : placeholder();
    layout()->addWidget(content_);
}

void InspectorHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] { painter.fillRect(rect(), context_.theme.color(Token::canvas)); });
}

}  // namespace kelvo::app
