/*
 * Keeps the chat transcript's widgets in step with the current chat. refresh() runs under an
 * observer, so a change in what it read runs it again: it updates the notice, introduction, rows
 * and working row, then either scrolls to the end or lets the column build what is in view. rows_
 * holds the plain data of the messages, index_ their positions by id, and the LazyColumn asks
 * makeRow and estimate for widgets and heights by those same positions, so the three must change
 * together. Clicks on suggestions and cards call the model rather than editing rows here.
 */
#include "KelvoMacApp/sidekick/sidekick_transcript.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "KelvoMacApp/intent_card/intent_card_view.h"
#include "KelvoMacApp/model/sidekick/cli_locator.h"
#include "KelvoMacApp/plan/symbol_view.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/components/wrapping_row.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/filled_label.h"
#include "KelvoMacApp/sidekick/markdown_view.h"
#include "KelvoMacApp/sidekick/notice_actions.h"
#include "KelvoMacApp/sidekick/rounded_panel.h"
#include "KelvoMacApp/sidekick/suggestion_button.h"
#include "KelvoMacApp/sidekick/working_row.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_motion.h"

namespace kelvo::app {

namespace {

using Role = SidekickMessage::Role;

// A chat keeps its own provider, which wins over the default; the default counts only while no
// chat is current.
SidekickProvider providerInUse(const Sidekick& sidekick) {
    const SidekickThread* current = sidekick.current();
    return current ? current->provider : sidekick.defaultProvider();
}

// Constructing the layout with `owner` installs it there, so the owner deletes it and must not
// have another layout already.
QHBoxLayout* bareRow(QWidget* owner, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// A symbol written ahead of a label's text.
QString symbolText(std::string_view symbol) { return symbolGlyph(symbol) + QLatin1Char(' '); }

// Hands the same label back so that it can be made, set to wrap and added to a layout in one
// expression.
ThemedLabel* wrapping(ThemedLabel* label) {
    label->setWordWrap(true);
    return label;
}

}  // namespace

// makeIntro indexes this array without a bounds check, so a style's suggestion count must stay
// within its five entries.
const std::array<const char*, 5>& SidekickTranscript::suggestions() {
    static const std::array<const char*, 5> questions{
        "What's taking up space on my Mac?", "Clean up my developer junk", "Is anything risky starting at login?",
        "Which apps haven't I used in a while?", "Which apps are using the network right now?"};
    return questions;
}

SidekickTranscript::SidekickTranscript(AppContext& context, ChatStyle style, QWidget* parent)
    : QScrollArea(parent),
      context_(context),
      style_(style),
      look_(chatStyleLook(style)),
      bodyMetrics_(themeFont(FontRole::body)),
      observer_([this] { refresh(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    int inset = look_.contentInset;
    // Both callbacks read rows_ at the moment they are called, so an entry must be in rows_ before
    // the column can ask about its index.
    column_ = new LazyColumn(
        *this, [this](std::size_t index, QWidget* parent) { return makeRow(rows_[index], parent); },
        [this](std::size_t index, int width) { return estimate(index, width); }, QMargins(inset, inset, inset, inset),
        12, look_.contentMaxWidth);
    setWidget(column_);

    // The introduction and the working row must exist before the first refresh(), which sets the
    // visibility of both. They live as long as the column and are only shown or hidden, while the
    // notice is deleted and remade.
    intro_ = makeIntro();
    working_ = new WorkingRow(context.theme, column_);
    column_->setLeading({intro_});
    column_->setTrailing({working_});
    refresh();
}

// Goes from the id to the position and from there to the column's widget, which may itself be null
// for a known message.
QWidget* SidekickTranscript::row(const kit::UUID& id) const {
    auto found = index_.find(id);
    return found == index_.end() ? nullptr : column_->widget(found->second);
}

// A guess from the text's length and lines, good enough to size the
// scroll bar until the row is built and measured.
int SidekickTranscript::estimate(std::size_t index, int width) const {
    const Row& row = rows_[index];
    const QFontMetrics& body = bodyMetrics_;
    // Counts wrapped lines from an average character width. With 40 characters to a line, a
    // paragraph of 100 takes (100 + 39) / 40 = 3 lines. An empty paragraph still counts as one, so
    // "ab\n" gives two. Lengths are in UTF-8 bytes, so text beyond ASCII comes out taller than it
    // is.
    auto lines = [&](int usable) {
        // At least 8 characters to a line, so a very narrow or even negative width neither divides
        // by zero nor gives a huge height.
        int perLine = std::max(8, usable / std::max(1, body.averageCharWidth()));
        int count = 0;
        qsizetype from = 0;
        const std::string& text = row.text;
        while (from <= qsizetype(text.size())) {
            qsizetype end = qsizetype(text.find('\n', std::size_t(from)));
            // find() returns npos on the last paragraph, which becomes -1 as a signed number; the
            // paragraph then runs to the end of the text.
            if (end < 0) end = qsizetype(text.size());
            count += std::max<qsizetype>(1, (end - from + perLine - 1) / perLine);
            from = end + 1;
        }
        return count;
    };
    // The constants repeat the margins used in makeRow and must change with them: for a user
    // bubble 24 is 12 left plus 12 right and 16 is 8 above plus 8 below, for a step 4 is 2 above
    // plus 2 below, and for a problem 18 is the symbol's 12 plus the row's spacing of 6.
    switch (row.role) {
        case Role::user: return lines(width - look_.userBubbleGap - 24) * body.lineSpacing() + 16;
        case Role::assistant: return lines(width - 14) * (body.lineSpacing() + 4);
        case Role::step: return body.lineSpacing() + 4;
        case Role::problem: return lines(width - 18) * body.lineSpacing();
        // A flat figure for both the live card and the expired panel, since a card's height
        // doesn't follow from the message text.
        case Role::intent: return 120;
    }
    return body.lineSpacing();
}

QWidget* SidekickTranscript::makeIntro() {
    auto* intro = new QWidget(column_);
    auto* column = new QVBoxLayout(intro);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(wrapping(new ThemedLabel(
        context_.theme, look_.introFont, Token::textSecondary,
        shown("Ask about your Mac, or tell Kelvo what to do. Sidekick looks things up with Kelvo's own tools, and "
              "anything that would change your Mac waits for your OK and then Kelvo's review. It never deletes "
              "anything itself."),
        intro)));
    auto* questions = new QVBoxLayout;
    questions->setSpacing(6);
    // Shows the first look_.suggestions questions, so their order in the array decides which ones
    // a smaller style keeps.
    for (int i = 0; i < look_.suggestions; ++i) {
        QString question = shown(suggestions()[std::size_t(i)]);
        auto* button = new SuggestionButton(context_.theme, question, intro);
        // Sent as shown, exactly as if the person had typed it.
        connect(button, &QAbstractButton::clicked, this,
                [this, question] { context_.model.sidekick().send(question.toStdString(), true); });
        // The alignment keeps the button at its own width; without it the layout would stretch it
        // across the column.
        questions->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addLayout(questions);
    return intro;
}

// Builds the panel for one provider and one problem. Nothing in it is updated later: refresh()
// deletes it and calls this again when either of the two changes.
QWidget* SidekickTranscript::makeNotice(SidekickProvider inUse, const std::string& problem) {
    Sidekick& sidekick = context_.model.sidekick();
    // noticeActions picks the remedies; the two callbacks let it ask whether a command line
    // program can be found and whether some provider has a problem of its own.
    NoticeActions actions = noticeActions(
        inUse, problem, [](std::string_view program) { return CLILocator::path(program).has_value(); },
        [&sidekick](SidekickProvider provider) { return sidekick.problem(provider); });
    auto* notice = new RoundedPanel(context_.theme, Token::warningSoft, 10, column_);
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new SymbolView(context_.theme, "info.circle", 12, Token::warning, notice), 0, Qt::AlignTop);
    line->addWidget(wrapping(new ThemedLabel(context_.theme, FontRole::callout, Token::textPrimary, shown(problem), notice)), 1);
    column->addLayout(line);
    // Buttons that don't fit beside each other go on a line of their own.
    auto* buttons = new WrappingRow(8);
    // The lambda's references to locals are used only while makeNotice runs. The click handler
    // outlives it, so it holds nothing but the action moved into it, and the actions below copy
    // what they need out of `actions`.
    auto add = [&](StyledButton* button, std::function<void()> action) {
        connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        buttons->addWidget(button);
    };
    if (actions.getAddress)
        add(new StyledButton(context_.theme, StyledButton::Style::secondary,
                             shown("Get " + std::string(inUse.title())), notice),
            [this, address = *actions.getAddress] { context_.workspace.openAddress(address); });
    if (actions.openDesktopSettings)
        add(new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Open Settings"), notice),
            [this] { context_.workspace.openAddress(kOnDeviceSettingsAddress); });
    if (actions.openAppSettings)
        add(new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Open Settings"), notice), [this] {
            // The callback may be unset, in which case the click does nothing.
            if (context_.openSettings) context_.openSettings("Sidekick");
        });
    if (actions.use)
        add(new StyledButton(context_.theme, StyledButton::Style::quiet, shown("Use " + std::string(actions.use->title())),
                             notice, Token::accentText),
            [this, provider = *actions.use] { context_.model.sidekick().setProvider(provider); });
    column->addLayout(buttons);
    return notice;
}

// Builds the widget for a row when the column needs it. updateRow relies on what is made here: a
// MarkdownView for an assistant message, an IntentCardView for a live card, and otherwise a label
// named "bubble" that holds the text.
QWidget* SidekickTranscript::makeRow(const Row& message, QWidget* holder) {
    const IntentRequest* card = nullptr;
    // Looked up again because a row may be built long after refresh() marked it as a card. If the
    // card has gone by then, the pointer stays null and the expired panel is drawn.
    if (message.card) {
        const auto& cards = context_.model.sidekick().intentCards();
        if (auto found = cards.find(message.id); found != cards.end()) card = &found->second;
    }
    switch (message.role) {
        case Role::user: {
            auto* row = new QWidget(holder);
            auto* line = bareRow(row, 0);
            // The fixed gap keeps that much room free on the left even for a long message; the
            // stretch after it pushes a short bubble to the right edge.
            line->addSpacing(look_.userBubbleGap);
            line->addStretch(1);
            auto* bubble = new FilledLabel(context_.theme, FontRole::body, Token::textPrimary, Token::accentSubtle, 10,
                                           QMargins(12, 8, 12, 8), verbatim(message.text), row);
            bubble->setWordWrap(true);
            bubble->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            bubble->setAccessibleDescription(shown("You"));
            // updateRow finds the label by this name when the text changes.
            bubble->setObjectName("bubble");
            line->addWidget(bubble);
            return row;
        }
        case Role::assistant: {
            auto* view = new MarkdownView(
                context_.theme, context_.model.pool(), [this](const QString& address) { context_.workspace.openAddress(address.toStdString()); },
                holder);
            view->setAccessibleDescription(shown("Sidekick"));
            // Its blocks are made as the view reaches them (see LazyColumn::reach).
            view->setBand(0, 0);
            view->setText(verbatim(message.text));
            return view;
        }
        case Role::step: {
            auto* row = new QWidget(holder);
            auto* line = bareRow(row, 0);
            auto* capsule = new FilledLabel(context_.theme, FontRole::caption, Token::ai, Token::aiSoft, -1,
                                            QMargins(6, 2, 6, 2), symbolText("sparkles") + verbatim(message.text), row);
            capsule->setObjectName("bubble");
            line->addWidget(capsule);
            line->addStretch(1);
            return row;
        }
        case Role::problem: {
            auto* row = new QWidget(holder);
            auto* line = bareRow(row, 6);
            line->addWidget(new SymbolView(context_.theme, "exclamationmark.triangle", 12, Token::warning, row), 0,
                            Qt::AlignTop);
            auto* label = wrapping(new ThemedLabel(context_.theme, FontRole::callout, Token::warning,
                                                   verbatim(message.text), row));
            label->setObjectName("bubble");
            line->addWidget(label, 1);
            return row;
        }
        // Handled after the switch, where a live card and an expired request part ways.
        case Role::intent:
            break;
    }
    if (card) {
        Sidekick& sidekick = context_.model.sidekick();
        // The id is copied because `message` refers to an element of rows_, which moves when the
        // vector grows. The actions name the card by id, so they don't depend on its row or
        // position.
        kit::UUID id = message.id;
        IntentCardActions actions{
            .confirm = [&sidekick, id] { sidekick.confirmCard(id); },
            .change = [&sidekick, id] { sidekick.changeCard(id); },
            .cancel = [&sidekick, id] { sidekick.cancelCard(id); },
            .choose = [&sidekick, id](const intent::IntentChoice& choice) { sidekick.choose(choice, id); }};
        return new IntentCardView(context_.theme, *card, look_.compactCards ? CardWidth::compact : CardWidth::regular,
                                  std::move(actions), holder);
    }
    // An intent line whose card is gone, as after a restart.
    auto* expired = new RoundedPanel(context_.theme, Token::neutralSoft, 10, holder);
    auto* column = new QVBoxLayout(expired);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    auto* summary = wrapping(new ThemedLabel(context_.theme, FontRole::callout, Token::textSecondary,
                                             verbatim(message.text), expired));
    summary->setObjectName("bubble");
    column->addWidget(summary);
    column->addWidget(wrapping(new ThemedLabel(context_.theme, FontRole::caption, Token::textTertiary,
                                               shown("This request has expired. Ask again to continue."), expired)));
    return expired;
}

// A different role or card state needs another kind of widget, so the stored row is replaced and
// false tells refresh() to have it remade. For example, when an intent's card leaves the model,
// `card` goes from true to false and the row is next built as the expired panel.
bool SidekickTranscript::updateRow(std::size_t index, const SidekickMessage& message, bool card) {
    Row& row = rows_[index];
    if (row.role != message.role || row.card != card) {
        row = Row{.id = message.id, .role = message.role, .text = message.text, .card = card};
        return false;
    }
    // Null while the row is out of reach. Then only the stored text changes, and makeRow uses it
    // when the row is built.
    QWidget* widget = column_->widget(index);
    // Done before the text comparison, as a request can change while its message text stays the
    // same. at() finds the entry because refresh() took `card` from the same map just before.
    if (card && widget) {
        const auto& cards = context_.model.sidekick().intentCards();
        static_cast<IntentCardView*>(widget)->setRequest(cards.at(message.id));
    }
    if (row.text == message.text) return true;
    row.text = message.text;
    if (!widget) return true;
    if (message.role == Role::assistant) {
        static_cast<MarkdownView*>(widget)->setText(verbatim(message.text));
        return true;
    }
    QString text = verbatim(message.text);
    // rows_ keeps the text without the symbol, so it is put in front again here just as makeRow
    // does.
    if (message.role == Role::step) text = symbolText("sparkles") + text;
    // A live card may have no label of this name; it already got its new request above.
    if (auto* label = widget->findChild<QLabel*>("bubble")) label->setText(text);
    return true;
}

// The whole update runs inside track(), so what it reads from the model decides when it runs
// again. The scrolling comes after, outside the tracking, once rows and visibility are settled.
void SidekickTranscript::refresh() {
    bool countChanged = false;
    bool first = !count_.has_value();
    observer_.track([&] {
        Sidekick& sidekick = context_.model.sidekick();
        const SidekickThread* current = sidekick.current();
        // Static so that `messages` can refer to an empty list when there is no current chat.
        static const std::vector<SidekickMessage> none;
        const std::vector<SidekickMessage>& messages = current ? current->messages : none;
        const auto& cards = sidekick.intentCards();

        SidekickProvider inUse = providerInUse(sidekick);
        std::optional<std::string> problem = sidekick.problem(inUse);
        std::optional<std::pair<SidekickProvider, std::string>> wanted;
        if (problem) wanted.emplace(inUse, *problem);
        // Compared as a pair: the same problem text under another provider still needs a new
        // notice, because its buttons depend on the provider.
        if (wanted != noticeFor_) {
            delete notice_;
            notice_ = wanted ? makeNotice(inUse, *problem) : nullptr;
            if (notice_) {
                column_->setLeading({notice_, intro_});
                // A widget added to a parent that is already visible stays hidden until it is
                // shown explicitly.
                notice_->show();
            } else {
                column_->setLeading({intro_});
            }
            noticeFor_ = wanted;
        }
        intro_->setVisible(messages.empty());

        // Rows by id, in order: kept and changed in place while the chat only
        // grows; made afresh when it is another chat or lost a message.
        bool grows = messages.size() >= rows_.size();
        // With rows A, B the messages A, B, C keep both rows and add one, while A, C differs at
        // the second place and starts over. A shorter list has already made `grows` false, so
        // messages[i] is never read past its end.
        for (std::size_t i = 0; grows && i < rows_.size(); ++i) grows = messages[i].id == rows_[i].id;
        if (!grows) {
            // The column, rows_ and index_ are emptied together, since a position left in one
            // would point at the wrong message in the others.
            column_->clearRows();
            rows_.clear();
            index_.clear();
        }
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const SidekickMessage& message = messages[i];
            bool card = message.role == Role::intent && cards.contains(message.id);
            if (i < rows_.size()) {
                // Read before updateRow, which overwrites the stored text.
                bool textChanged = rows_[i].text != message.text;
                bool kept = updateRow(i, message, card);
                if (!kept || textChanged) column_->rowChanged(i, card, !kept);
                continue;
            }
            // Stored before the column hears of the row, so that its callbacks find data at the
            // new index.
            rows_.push_back(Row{.id = message.id, .role = message.role, .text = message.text, .card = card});
            index_.emplace(message.id, i);
            column_->appendRow(card);
        }
        working_->setVisible(sidekick.working());
        // An unset count_ differs from any size, even 0, so the first refresh always goes on to
        // scrollToNewest.
        countChanged = count_ != messages.size();
        count_ = messages.size();
        column_->relayout();
    });
    // A new count scrolls to the end, jumping on the first refresh and sliding later. Otherwise
    // the position stays and the column is only told which stretch is in view, so that it can
    // build the rows there.
    if (countChanged) scrollToNewest(!first);
    else column_->reach(verticalScrollBar()->value(), verticalScrollBar()->value() + viewport()->height());
}

// Counts the request at once but moves the bar later, from the event loop, when the new row has
// been laid out.
void SidekickTranscript::scrollToNewest(bool animated) {
    ++scrolls_;
    // isVisibleTo asks whether the row would show along with the transcript, so it also works
    // before the window is on screen, when isVisible would be false.
    if (rows_.empty() && !working_->isVisibleTo(this)) return;
    // Where the view ends when the target's bottom edge meets the view's.
    auto goal = [this] {
        QScrollBar* bar = verticalScrollBar();
        // QRect::bottom() is the last row of pixels inside, hence the + 1: a working row at 300
        // with height 20 has bottom() 319 and ends at 320. In a view 200 high the goal is then
        // 120.
        int bottom = working_->isVisibleTo(this) || rows_.empty() ? working_->geometry().bottom() + 1
                                                                  : column_->rowBottom(rows_.size() - 1);
        // A working row that has just been shown may still have its old geometry, so the column is
        // laid out and the position read again.
        if (working_->isVisibleTo(this)) {
            column_->relayout();
            bottom = working_->geometry().bottom() + 1;
        }
        // Content shorter than the view gives a negative number, which the clamp turns into the
        // bar's minimum.
        return std::clamp(bottom - viewport()->height(), bar->minimum(), bar->maximum());
    };
    // Rows built on the way measure their real heights and may move the
    // target: aim again until it stands still.
    auto settle = [this, goal] {
        QScrollBar* bar = verticalScrollBar();
        // At most four rounds, so heights that keep changing can't hold the loop forever; it ends
        // sooner once the bar is already at the goal.
        for (int tries = 0; tries < 4; ++tries) {
            // Rows just shown ask for their heights through posted layout requests.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            int aim = goal();
            if (bar->value() == aim) break;
            bar->setValue(aim);
        }
    };
    // Once the view has its size and the new row its height. The view's
    // first look jumps to the newest message instead of sliding there past
    // every row of the chat.
    // Rows at the top are not made on the way.
    if (!animated) column_->setHeld(true);
    // A zero timer fires when control returns to the event loop. With `this` as its context it is
    // dropped if the transcript is destroyed first, and the lambdas are copied because the locals
    // are gone by then.
    QTimer::singleShot(0, this, [this, goal, settle, animated] {
        QScrollBar* bar = verticalScrollBar();
        if (!animated) {
            // Released before settle(), which needs the rows at the end to be built and measured.
            column_->setHeld(false);
            settle();
            return;
        }
        auto* slide = new QVariantAnimation(this);
        Motion motion = Motion::selection();
        slide->setDuration(motion.milliseconds);
        slide->setEasingCurve(motion.curve);
        slide->setStartValue(bar->value());
        // The end is fixed when the slide starts. If rows built on the way shift it, settle()
        // corrects the position when the slide finishes.
        slide->setEndValue(goal());
        connect(slide, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& value) { bar->setValue(value.toInt()); });
        connect(slide, &QVariantAnimation::finished, bar, settle);
        // The animation deletes itself when it stops; as a child of the transcript it also goes if
        // the transcript is destroyed midway.
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

}  // namespace kelvo::app
