/*
 * Builds one chat view in three styles and keeps it in step with the assistant. The constructor
 * lays out the header, transcript and composer, with the chat list beside them where the style has
 * one. Buttons, Escape and the composer write to the assistant's model; refresh() reads the model
 * under an observer and updates the title, the Send and Stop buttons and the composer. A prefill
 * is text handed over through the model: the view moves it into the composer and then clears it
 * there. Colours have their own observer, which only repaints.
 */
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainterPath>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/composer_field.h"
#include "KelvoMacApp/sidekick/composer_frame.h"
#include "KelvoMacApp/sidekick/icon_button.h"
#include "KelvoMacApp/sidekick/provider_menu.h"
#include "KelvoMacApp/sidekick/sidekick_transcript.h"
#include "KelvoMacApp/sidekick/thread_list.h"
#include "KelvoMacApp/sidekick/thread_menu.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/plan/symbol_view.h"

namespace kelvo::app {

namespace {
constexpr int kThreadListWidth = 230;
// On a narrow page the chat list gives up to 70 pt so that the chat keeps
// 360 pt for its header (title, provider, buttons) and its suggestions.
constexpr int kThreadListMinimum = 160;
constexpr int kChatMinimum = 360;
constexpr int kTitleMinimum = 120;

// The same choice as ProviderMenu::selected, so the privacy line and the provider button beside it
// speak of the same provider.
SidekickProvider providerInUse(const Sidekick& sidekick) {
    const SidekickThread* current = sidekick.current();
    return current ? current->provider : sidekick.defaultProvider();
}
}  // namespace

SidekickChatView::SidekickChatView(AppContext& context, ChatStyle style, QWidget* parent)
    : QWidget(parent),
      context_(context),
      style_(style),
      look_(chatStyleLook(style)),
      observer_([this] { refresh(); }, this),
      paintObserver_([this] { update(); }, this),
      initialPrefill_(context.model.sidekick().composerPrefill()) {
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (look_.threadList) {
        threadList_ = new ThreadList(context, this);
        // The starting width; resizeEvent narrows the list when the view is short of room.
        threadList_->setFixedWidth(kThreadListWidth);
        row->addWidget(threadList_);
        row->addWidget(new Hairline(context.theme, Qt::Vertical, Token::separator, this));
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new Hairline(context.theme, Qt::Horizontal, Token::separator, this));
    transcript_ = new SidekickTranscript(context, style, this);
    column->addWidget(transcript_, 1);
    column->addWidget(new Hairline(context.theme, Qt::Horizontal, Token::separator, this));
    column->addWidget(makeComposer());
    row->addLayout(column, 1);

    auto* escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The default context would answer to Escape anywhere in the window. This one needs the focus
    // in the view or one of its children, such as the composer.
    escapeKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escapeKey, &QShortcut::activated, this, [this] { escape(); });
    // Comes last because refresh() uses the send and stop buttons without a null check, and they
    // exist only after makeComposer().
    refresh();
}

QWidget* SidekickChatView::makeHeader() {
    auto* header = new QWidget(this);
    header->setMinimumHeight(look_.headerMinHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(look_.headerLeading, 0, look_.headerTrailing, 0);
    row->setSpacing(6);
    // In the other branch `title_` and `privacy_` stay null, which is why refresh() tests them
    // before use.
    if (look_.titleHeader) {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        // A long title or privacy sentence is cut, never pushing the provider and the buttons out.
        title_ = new ElidedLabel(context_.theme, FontRole::title2, Token::textPrimary, {}, header, Qt::ElideRight);
        privacy_ = new ElidedLabel(context_.theme, FontRole::caption, Token::textTertiary, {}, header, Qt::ElideRight);
        lines->addWidget(title_);
        lines->addWidget(privacy_);
        row->addLayout(lines, 1);
    } else {
        auto* sparkles = new SymbolView(context_.theme, "sparkles", 12, Token::ai, header);
        row->addWidget(sparkles);
        row->addWidget(new ThreadMenu(context_, header));
        // Takes the spare width, as the title lines do in the other branch, so the provider and
        // the buttons sit at the right end.
        row->addStretch(1);
    }
    row->addWidget(new ProviderMenu(context_, look_.compactProvider ? ProviderMenu::Form::compact
                                                                    : ProviderMenu::Form::full, header));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    Sidekick& sidekick = context_.model.sidekick();
    // The size buttons work out their target from the mode at the time of the click, not from the
    // style the view was built with.
    switch (style_) {
        case ChatStyle::floating:
            addButton(buttons, "square.and.pencil", "New chat (⇧⌘N)", [&sidekick] { sidekick.newThread(); });
            addButton(buttons, "arrow.up.left.and.arrow.down.right", "Dock to the side",
                      [this, &sidekick] { step(sizeUp(sidekick.mode())); });
            break;
        case ChatStyle::panel:
            addButton(buttons, "square.and.pencil", "New chat (⇧⌘N)", [&sidekick] { sidekick.newThread(); });
            addButton(buttons, "arrow.down.right.and.arrow.up.left", "Float in the corner",
                      [this, &sidekick] { step(sizeDown(sidekick.mode())); });
            addButton(buttons, "arrow.up.left.and.arrow.down.right", "Open full",
                      [this, &sidekick] { step(sizeUp(sidekick.mode())); });
            break;
        case ChatStyle::page:
            addButton(buttons, "arrow.down.right.and.arrow.up.left", "Collapse to the side (Esc)",
                      [this, &sidekick] { step(sizeDown(sidekick.mode())); });
            break;
    }
    addButton(buttons, "xmark", "Close (⌘J)", [&sidekick] { sidekick.setMode(Sidekick::Mode::closed); });
    row->addLayout(buttons);
    return header;
}

void SidekickChatView::addButton(QLayout* row, const char* symbol, std::string_view tip,
                                 std::function<void()> action) {
    auto* button = new IconButton(context_.theme, symbol, tip, this);
    // The action moves into the connection, which keeps it alive as long as the button can be
    // clicked. With `this` as context, the connection also ends with the view.
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    row->addWidget(button);
}

void SidekickChatView::step(std::optional<Sidekick::Mode> mode) {
    // No mode means there is no further size in that direction, and the click does nothing.
    if (mode) context_.model.sidekick().setMode(*mode);
}

QWidget* SidekickChatView::makeComposer() {
    auto* holder = new QWidget(this);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* composer = new QWidget(holder);
    // A maximum of 0 stands for no limit; passing it on would squeeze the composer to nothing.
    if (look_.composerMaxWidth > 0) composer->setMaximumWidth(look_.composerMaxWidth);
    auto* row = new QHBoxLayout(composer);
    row->setContentsMargins(look_.composerInset, 12, look_.composerInset, 12);
    row->setSpacing(8);
    field_ = new ComposerField([this] { submit(); });
    row->addWidget(new ComposerFrame(context_.theme, field_, composer), 1, Qt::AlignBottom);
    // Both buttons are built into the row, and refresh() shows one of them at a time: Stop while
    // the assistant works, Send otherwise.
    send_ = new StyledButton(context_.theme, StyledButton::Style::primary, shown("Send"), composer);
    stop_ = new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Stop"), composer);
    connect(send_, &QAbstractButton::clicked, this, [this] { submit(); });
    connect(stop_, &QAbstractButton::clicked, this, [this] { context_.model.sidekick().stop(); });
    // Covers typing as well as text set or cleared from code, so submit() needs no call of its own
    // to disable Send.
    connect(field_, &QPlainTextEdit::textChanged, this, [this] { updateSend(); });
    row->addWidget(send_, 0, Qt::AlignBottom);
    row->addWidget(stop_, 0, Qt::AlignBottom);
    centre->addWidget(composer, 1);
    return holder;
}

// The Send button and the field's own callback both end here. The text is copied before the field
// is cleared, since clearing would lose it.
void SidekickChatView::submit() {
    std::string text = field_->toPlainText().toStdString();
    field_->clear();
    context_.model.sidekick().send(text, true);
}

void SidekickChatView::updateSend() { send_->setEnabled(sendable(field_->toPlainText())); }

// Runs at construction and again when something read under the observer changes. The reads come
// first; changes to the composer and the model wait until tracking is over.
void SidekickChatView::refresh() {
    std::optional<std::string> taken;
    observer_.track([&] {
        Sidekick& sidekick = context_.model.sidekick();
        const SidekickThread* current = sidekick.current();
        SidekickProvider provider = providerInUse(sidekick);
        if (title_) {
            // The text goes in first because the minimum below comes from the label's size hint: a
            // hint of 60 gives a minimum of 60, a hint of 300 gives 120.
            title_->setFullText(current ? verbatim(current->title) : shown("Sidekick"));
            // The provider's name is cut before the title gets under its minimum.
            title_->setMinimumWidth(std::min(kTitleMinimum, title_->sizeHint().width()));
        }
        if (privacy_) privacy_->setFullText(shown(provider.privacy()));

        bool working = sidekick.working();
        send_->setVisible(!working);
        stop_->setVisible(working);

        const std::optional<std::string>& prefill = sidekick.composerPrefill();
        // Say the view was built while "A" was held. "A" is then left alone, but a change to "B"
        // is taken at once. If the prefill is cleared first, the remembered value goes too, and a
        // later "A" counts as new.
        if (!prefill) {
            initialPrefill_.reset();
        } else if (prefill != initialPrefill_) {
            // A copy, because `prefill` refers to the model's own value, which is cleared below.
            taken = prefill;
        }
    });
    // Sets the button's first state too: an empty new composer has sent no textChanged signal yet.
    updateSend();
    // Without a new prefill the composer is not touched, so text being typed survives other
    // changes in the model. A new prefill replaces that text.
    if (!taken) return;
    initialPrefill_.reset();
    field_->setPlainText(QString::fromStdString(*taken));
    field_->moveCursor(QTextCursor::End);
    field_->setFocus();
    // This changes a value the observer watches, so refresh() can run again; it then finds no
    // prefill and stops before the composer.
    context_.model.sidekick().setComposerPrefill(std::nullopt);
}

void SidekickChatView::escape() {
    Sidekick& sidekick = context_.model.sidekick();
    sidekick.setMode(escapeMode(sidekick.mode()));
}

void SidekickChatView::keyPressEvent(QKeyEvent* event) {
    // Escape that no shortcut took (the window not active) reaches the view here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        escape();
        // The event stays accepted, so a parent widget doesn't act on the same Escape. Other keys
        // go to the base class, which lets them travel on.
        return;
    }
    QWidget::keyPressEvent(event);
}

void SidekickChatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list gets what is left beside the chat's 360, within 160 to 230: a view 560 wide gives
    // it 200, one 500 wide gives it 160, and from 590 up it has its full 230.
    if (threadList_)
        threadList_->setFixedWidth(std::clamp(width() - kChatMinimum, kThreadListMinimum, kThreadListWidth));
    if (style_ != ChatStyle::floating) return;
    // The card's rounded shape: no corner of the transcript stands out of it.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    // A mask keeps the shape it was given, so it is made anew at each resize. It cuts whole
    // pixels; the smooth edge comes from paintEvent.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void SidekickChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Waits for the event loop, so the focus is set after the show has been handled. The field is
    // the timer's context, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(); });
}

void SidekickChatView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] {
        QColor background = context_.theme.color(look_.background);
        if (style_ != ChatStyle::floating) {
            // Docked and full-page views fill their square area; the rounding and border below
            // belong to the card.
            painter.fillRect(rect(), background);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, QRectF(rect()), 12, background);
        painter.setPen(QPen(context_.theme.color(Token::border), 0.5));
        // A pen is centred on its path, so a 0.5 line needs an inset of 0.25 to stay inside the
        // widget. The radius shrinks by the same amount, from 12 to 11.75, to follow the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 11.75, 11.75);
    });
}

}  // namespace kelvo::app
