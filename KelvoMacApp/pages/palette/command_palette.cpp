/*
 * Runs the palette as a loop from typed text to rows to an action. An edit goes through setQuery
 * to refreshRows, which builds the rows from the query and the model, and runSelected acts on the
 * row at `index_`. A request that needs an answer comes back through showCard under a new id, and
 * later results are matched to the card by that id. Changes to the rows, the card or the
 * understanding state end in layOutBody, which decides what the body shows. Once close has set
 * `closing_`, the selection and card steps do nothing.
 */
#include "KelvoMacApp/pages/palette/command_palette.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/intent_card/intent_card_view.h"
#include "KelvoMacApp/pages/palette/palette_field.h"
#include "KelvoMacApp/pages/palette/palette_row_delegate.h"
#include "KelvoMacApp/pages/palette/palette_row_model.h"
#include "KelvoMacApp/pages/palette/palette_tasks.h"
#include "KelvoMacApp/plan/symbol_view.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_motion.h"

namespace kelvo::app {

namespace {
constexpr int kWidth = 600;
// The list and the card scroll inside this height instead of making the panel taller.
constexpr int kBodyMost = 380;
constexpr int kUnderstandingHeight = 40;
constexpr int kNoMatchesHeight = 60;

QWidget* hint(const ThemeStore& theme, std::string_view keys, std::string_view label, QWidget* parent) {
    auto* hint = new QWidget(parent);
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new KeyHint(theme, keys, hint));
    auto* text = new ThemedLabel(theme, FontRole::caption, Token::textTertiary, shown(label), hint);
    text->setAccessibleName(text->text());
    row->addWidget(text);
    return hint;
}

// A fade of the whole overlay (backdrop and panel) from `from` to `to`;
// `done` runs at its end.
void fade(QWidget* overlay, QObject* owner, double from, double to, std::function<void()> done) {
    // The overlay owns its effect, and setting a new one deletes the old, so a fade begun during
    // another replaces it.
    auto* effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(from);
    overlay->setGraphicsEffect(effect);
    // The animation belongs to `owner`, so if that is destroyed before the end, `done` does not
    // run.
    auto* animation = new QPropertyAnimation(effect, "opacity", owner);
    Motion motion = Motion::hover();
    animation->setDuration(motion.milliseconds);
    animation->setEasingCurve(motion.curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QAbstractAnimation::finished, owner, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
}  // namespace

// The vocabulary is read once here, outside the observers, so it stays the same for the life of
// the palette. The observers separate three costs: reading the commands again, building the rows
// again and repainting.
CommandPalette::CommandPalette(AppContext& context, PaletteMotion motion, QWidget* parent)
    : QWidget(parent),
      context_(context),
      motion_(motion),
      vocabulary_(context.model.intents().intentVocabulary(true)),
      commandsObserver_(
          [this] {
              // Set before the call, since refreshRows reads the commands again only when this
              // flag is set.
              commandsStale_ = true;
              refreshRows();
          },
          this),
      rowsObserver_([this] { refreshRows(); }, this),
      paintObserver_([this] { update(); }, this) {
    const ThemeStore& theme = context.theme;
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Ties the panel's size to its layout's size hint, so it grows and shrinks as layOutBody
    // changes the body.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* search = new QWidget(this);
    search->setFixedSize(kWidth, 52);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->setSpacing(8);
    searchRow->addWidget(new SymbolView(theme, "magnifyingglass", 15, Token::textTertiary, search));
    field_ = new PaletteField(search);
    field_->setFrame(false);
    QFont font = themeFont(FontRole::title2);
    font.setWeight(QFont::Normal);
    field_->setFont(font);
    QString placeholder = shown("Search pages, junk and actions");
    field_->setPlaceholderText(placeholder);
    field_->setAccessibleName(placeholder);
    QPalette colours = field_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(colours);
    searchRow->addWidget(field_, 1);
    column->addWidget(search);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));

    body_ = new QWidget(this);
    body_->setFixedWidth(kWidth);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 4, 0, 4);
    bodyColumn->setSpacing(0);
    understandingLine_ = new ScanProgressLine(theme, shown("Understanding…"), body_);
    understandingLine_->setMinimumHeight(kUnderstandingHeight);
    bodyColumn->addWidget(understandingLine_, 0, Qt::AlignHCenter);
    noMatches_ = new ThemedLabel(theme, FontRole::callout, Token::textTertiary, shown("No matches"), body_);
    noMatches_->setAccessibleName(noMatches_->text());
    noMatches_->setAlignment(Qt::AlignCenter);
    noMatches_->setMinimumHeight(kNoMatchesHeight);
    bodyColumn->addWidget(noMatches_);
    list_ = new QListView(body_);
    rows_ = new PaletteRowModel(list_);
    list_->setModel(rows_);
    list_->setItemDelegate(new PaletteRowDelegate(theme, list_));
    // Focus stays in the search field when a row is clicked, so typing and the arrow keys keep
    // working.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAccessibleName(shown("Commands"));
    bodyColumn->addWidget(list_);
    cardArea_ = new QScrollArea(body_);
    cardArea_->setFrameShape(QFrame::NoFrame);
    cardArea_->setWidgetResizable(true);
    cardArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardArea_->setAutoFillBackground(false);
    cardArea_->viewport()->setAutoFillBackground(false);
    bodyColumn->addWidget(cardArea_);
    column->addWidget(body_);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));

    auto* footer = new QWidget(this);
    footer->setFixedSize(kWidth, 32);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 0, 16, 0);
    footerRow->setSpacing(12);
    footerRow->addWidget(hint(theme, "↑↓", "Move", footer));
    footerRow->addWidget(hint(theme, "↩", "Run", footer));
    footerRow->addWidget(hint(theme, "esc", "Close", footer));
    footerRow->addStretch(1);
    column->addWidget(footer);

    setFocusProxy(field_);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { runSelected(); });
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (closing_) return;
        // runSelected works from `index_`, so the clicked row has to be stored first.
        index_ = at.row();
        showSelection();
        runSelected();
    });
    // Comes last because it fills and measures the widgets made above.
    refreshRows();
}

const std::vector<PaletteRow>& CommandPalette::rows() const { return rows_->rows(); }

// Returns a copy, so a caller's request does not change when the card moves on or is removed.
std::optional<IntentRequest> CommandPalette::card() const {
    const IntentRequest* shown = shownCard_ ? cards_.find(*shownCard_) : nullptr;
    return shown ? std::optional<IntentRequest>(*shown) : std::nullopt;
}

// The commands and the rows are tracked apart: a key press only builds the rows again from the
// commands already read, while a change in a field the commands read refreshes both.
void CommandPalette::refreshRows() {
    if (commandsStale_) {
        commandsObserver_.track([&] { commands_ = paletteCommands(context_.registry, context_.model); });
        commandsStale_ = false;
    }
    std::vector<PaletteRow> rows;
    rowsObserver_.track(
        [&] { rows = paletteRows(query_, commands_, context_.model.cleanup().categories(), vocabulary_); });
    // The model gets its rows before the selection is shown, because showSelection checks `index_`
    // against the new count.
    rows_->setRows(std::move(rows));
    showSelection();
    layOutBody();
}

void CommandPalette::showSelection() {
    int count = rows_->rowCount();
    // An index outside the rows is kept, not corrected: the highlight goes, and runSelected does
    // nothing until the index is inside again.
    if (index_ < 0 || index_ >= count) {
        list_->selectionModel()->clearSelection();
        return;
    }
    QModelIndex at = rows_->index(index_);
    list_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(at);
}

// A card comes before everything else, then the understanding line, then "No matches". While a
// request is being understood, any rows stay visible below the line.
void CommandPalette::layOutBody() {
    bool withCard = cardView_ != nullptr;
    int count = rows_->rowCount();
    understandingLine_->setVisible(!withCard && understanding_);
    noMatches_->setVisible(!withCard && !understanding_ && count == 0);
    int line = withCard ? 0 : understanding_ ? kUnderstandingHeight : count == 0 ? kNoMatchesHeight : 0;
    list_->setVisible(!withCard && count > 0);
    // The line above takes its share of the limit: with the understanding line the list gets at
    // most 380 - 40 = 340, and further rows scroll.
    list_->setFixedHeight(std::clamp(count * PaletteRowDelegate::kRowHeight, 0, kBodyMost - line));
    cardArea_->setVisible(withCard);
    if (withCard) {
        // 24 is the holder's margin of 12 on both sides, taken off the width and added to the
        // height. A card 200 high gets an area of 224, while one of 400 would need 424 and scrolls
        // within 380.
        int inner = kWidth - 24;
        cardArea_->setFixedHeight(std::min(kBodyMost, cardView_->heightForWidth(inner) + 24));
    }
    updateGeometry();
}

// Any edit puts the card away and selects the first row again. The card goes before the rows are
// laid out, as layOutBody hides the list while a card view exists.
void CommandPalette::setQuery(const QString& query) {
    query_ = query;
    index_ = 0;
    dropCard();
    refreshRows();
}

void CommandPalette::runSelected() {
    if (closing_ || shownCard_ || understanding_) return;
    // Brings the rows up to date before the index is checked and used.
    refreshRows();
    const auto& rows = rows_->rows();
    if (index_ < 0 || index_ >= int(rows.size())) return;
    // A copy, because running the row can change the model and so replace the rows it came from.
    PaletteRow row = rows[std::size_t(index_)];
    if (!row.keepsOpen) close();
    runRow(row);
}

void CommandPalette::runRow(const PaletteRow& row) {
    AppModel& model = context_.model;
    switch (row.kind) {
    case PaletteRow::Kind::command: {
        if (row.command >= commands_.size()) return;
        // Copied out of the list for the same reason: the command may cause `commands_` to be read
        // again, which would destroy a function still running.
        std::function<void()> run = commands_[row.command].run;
        if (run) run();
        return;
    }
    case PaletteRow::Kind::item:
        model.setPage(row.page);
        model.inspect(Inspected::item(row.categoryID, row.path));
        return;
    case PaletteRow::Kind::suggestion:
        runPaletteIntent(QPointer<CommandPalette>(this), QPointer<AppModel>(&model), row.text);
        return;
    }
}

void CommandPalette::close() {
    // A second call must not start another fade.
    if (closing_) return;
    closing_ = true;
    QWidget* overlay = parentWidget();
    AppModel* model = &context_.model;
    // With nothing to fade, the flag is cleared at once instead of at the end of an animation.
    if (motion_ == PaletteMotion::still || !overlay || !isVisible()) {
        model->setPaletteShown(false);
        return;
    }
    // Closing during the fade in starts from the opacity reached, such as 0.4, so the overlay does
    // not flash to full first.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(overlay->graphicsEffect());
    fade(overlay, this, effect ? effect->opacity() : 1.0, 0.0, [model] { model->setPaletteShown(false); });
}

void CommandPalette::fadeIn() {
    QWidget* overlay = parentWidget();
    if (motion_ == PaletteMotion::still || !overlay) return;
    // The overlay may be gone when the fade ends. If the palette is closing by then, the effect
    // belongs to the fade out and must stay.
    QPointer<QWidget> guarded(overlay);
    fade(overlay, this, 0.0, 1.0, [this, guarded] {
        // At rest the overlay draws directly: no effect pass per repaint.
        if (guarded && !closing_) guarded->setGraphicsEffect(nullptr);
    });
}

void CommandPalette::moveSelection(int step) {
    if (closing_) return;
    int count = rows_->rowCount();
    // With three rows, Down at index 2 stays at 2 and does not wrap round. With none, min(1, -1)
    // gives -1 and the outer max brings it back to 0.
    index_ = step > 0 ? std::max(0, std::min(index_ + 1, count - 1)) : std::max(index_ - 1, 0);
    showSelection();
}

void CommandPalette::escape() {
    if (closing_) return;
    if (shownCard_)
        removeCard();
    else
        close();
}

void CommandPalette::setUnderstanding(bool understanding) {
    understanding_ = understanding;
    layOutBody();
}

void CommandPalette::showCard(intent::IntentDecision decision, intent::Intent intent, std::string utterance) {
    // One card at a time: the one shown before is put away.
    if (shownCard_) cards_.remove(*shownCard_);
    // The new id makes a late result for an earlier card fail showsCard, so it cannot change this
    // one.
    const kit::UUID id = kit::UUID::random();
    cards_.add(id, std::move(decision), std::move(intent), std::move(utterance));
    shownCard_ = id;
    // A view already on screen is kept and only given the new request.
    if (cardView_) {
        showCardState();
        return;
    }
    // The actions live in the view and may be called late, so they check that the palette still
    // exists.
    QPointer<CommandPalette> self(this);
    IntentCardActions actions{
        .confirm = [self] { if (self) self->confirmCard(); },
        .change = [self] { if (self) self->changeCard(); },
        .cancel = [self] { if (self) self->cancelCard(); },
        .choose = [self](const intent::IntentChoice& choice) { if (self) self->choose(choice); },
    };
    auto* holder = new QWidget;
    auto* margin = new QVBoxLayout(holder);
    margin->setContentsMargins(12, 12, 12, 12);
    // card() has a value here only because the request was added and `shownCard_` set above.
    cardView_ = new IntentCardView(context_.theme, *card(), CardWidth::regular, std::move(actions), holder);
    margin->addWidget(cardView_);
    margin->addStretch(1);
    // The scroll area now owns the holder and the card view inside it, until dropCard takes them
    // out.
    cardArea_->setWidget(holder);
    layOutBody();
}

bool CommandPalette::showsCard(const kit::UUID& id) const { return shownCard_ == id; }

void CommandPalette::showCardState() {
    // The body is laid out again afterwards because a new state can change the card's height.
    if (auto shown = card(); shown && cardView_) cardView_->setRequest(std::move(*shown));
    layOutBody();
}

void CommandPalette::finishCard(const kit::UUID& id, const IntentOutcome& outcome) {
    // The outcome goes to the request by id, and the view is touched only if that card is still
    // the one shown.
    cards_.finish(id, outcome);
    if (showsCard(id)) showCardState();
}

void CommandPalette::dropCard() {
    if (!shownCard_) return;
    cards_.remove(*shownCard_);
    shownCard_.reset();
    // Later: the card may be running the click that removes it.
    if (QWidget* holder = cardArea_->takeWidget()) holder->deleteLater();
    // The view is deleted with its holder, so the pointer is cleared before layOutBody reads it.
    cardView_ = nullptr;
    layOutBody();
}

// Unlike dropCard, which also runs while the user types, this gives the focus back to the field,
// as a button on the card may have had it.
void CommandPalette::removeCard() {
    dropCard();
    field_->setFocus();
}

void CommandPalette::confirmCard() {
    if (closing_ || !shownCard_) return;
    // Without a proposal the confirmation did not start and no task is launched. The task gets a
    // copy of the request taken after this step.
    std::optional<intent::IntentProposal> proposal = cards_.startConfirm(*shownCard_);
    if (!proposal) return;
    showCardState();
    confirmPaletteCard(QPointer<CommandPalette>(this), QPointer<AppModel>(&context_.model), *card());
}

void CommandPalette::choose(const intent::IntentChoice& choice) {
    if (closing_ || !shownCard_) return;
    std::optional<intent::Intent> chosen = cards_.choose(*shownCard_, choice);
    // An empty result means the choice was not taken, so the view and the tasks are left alone.
    if (!chosen) return;
    showCardState();
    choosePaletteChoice(QPointer<CommandPalette>(this), QPointer<AppModel>(&context_.model), *card(),
                        std::move(*chosen));
}

void CommandPalette::cancelCard() {
    if (closing_ || !shownCard_ || !cards_.cancel(*shownCard_)) return;
    removeCard();
}

void CommandPalette::changeCard() {
    if (closing_ || !shownCard_) return;
    // The words are fetched first, because removeCard forgets the request that holds them.
    std::optional<std::string> words = cards_.change(*shownCard_);
    if (!words) return;
    removeCard();
    // The words go back into the field to be changed (the query typed, as a rule).
    const QString typed = QString::fromStdString(*words);
    // A different text goes through setQuery and selects the first row again; the same text leaves
    // the rows and selection as they are.
    if (field_->text() != typed) field_->setText(typed);
}

// The field ignores these keys, so they travel up the parents to this panel. Accepting them stops
// them from going further.
void CommandPalette::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: moveSelection(-1); break;
    case Qt::Key_Down: moveSelection(1); break;
    case Qt::Key_Escape: escape(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CommandPalette::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown again, for example with its window, and that must not move the focus
    // or repeat the fade.
    if (shownOnce_) return;
    shownOnce_ = true;
    field_->setFocus();
    fadeIn();
}

void CommandPalette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colours are read inside the track, so a theme change repaints the panel.
    paintObserver_.track([&] {
        QPainterPath shape;
        // The inset of 0.25 is half the 0.5 pen, which keeps the whole border inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 12, 12);
        painter.fillPath(shape, context_.theme.color(Token::overlay));
        painter.setPen(QPen(context_.theme.color(Token::border), 0.5));
        painter.drawPath(shape);
    });
}

}  // namespace kelvo::app
