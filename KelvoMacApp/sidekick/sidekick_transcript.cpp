#include "KelvoMacApp/sidekick/sidekick_transcript.h"

#include <QCoreApplication>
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
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/filled_label.h"
#include "KelvoMacApp/sidekick/markdown_view.h"
#include "KelvoMacApp/sidekick/notice_actions.h"
#include "KelvoMacApp/sidekick/rounded_panel.h"
#include "KelvoMacApp/sidekick/suggestion_button.h"
#include "KelvoMacApp/sidekick/working_row.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_motion.h"

namespace kelvo::app {

namespace {

using Role = SidekickMessage::Role;

SidekickProvider providerInUse(const Sidekick& sidekick) {
    const SidekickThread* current = sidekick.current();
    return current ? current->provider : sidekick.defaultProvider();
}

QHBoxLayout* bareRow(QWidget* owner, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// A symbol written ahead of a label's text.
QString symbolText(std::string_view symbol) { return symbolGlyph(symbol) + QLatin1Char(' '); }

ThemedLabel* wrapping(ThemedLabel* label) {
    label->setWordWrap(true);
    return label;
}

}  // namespace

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
      observer_([this] { refresh(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(this);
    body->setAutoFillBackground(false);
    auto* centre = bareRow(body, 0);
    auto* column = new QWidget(body);
    if (look_.contentMaxWidth > 0) column->setMaximumWidth(look_.contentMaxWidth);
    column_ = new QVBoxLayout(column);
    column_->setContentsMargins(look_.contentInset, look_.contentInset, look_.contentInset, look_.contentInset);
    column_->setSpacing(12);
    column_->addStretch(1);
    centre->addWidget(column, 1);
    setWidget(body);

    intro_ = makeIntro();
    column_->insertWidget(0, intro_);
    working_ = new WorkingRow(context.theme, column);
    column_->insertWidget(1, working_);
    refresh();
}

QWidget* SidekickTranscript::row(const kit::UUID& id) const {
    auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second.widget;
}

QWidget* SidekickTranscript::makeIntro() {
    auto* intro = new QWidget(widget());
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
    for (int i = 0; i < look_.suggestions; ++i) {
        QString question = shown(suggestions()[std::size_t(i)]);
        auto* button = new SuggestionButton(context_.theme, question, intro);
        // Sent as shown, exactly as if the person had typed it.
        connect(button, &QAbstractButton::clicked, this,
                [this, question] { context_.model.sidekick().send(question.toStdString(), true); });
        questions->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addLayout(questions);
    return intro;
}

QWidget* SidekickTranscript::makeNotice(SidekickProvider inUse, const std::string& problem) {
    Sidekick& sidekick = context_.model.sidekick();
    NoticeActions actions = noticeActions(
        inUse, problem, [](std::string_view program) { return CLILocator::path(program).has_value(); },
        [&sidekick](SidekickProvider provider) { return sidekick.problem(provider); });
    auto* notice = new RoundedPanel(context_.theme, Token::warningSoft, 10, widget());
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new SymbolView(context_.theme, "info.circle", 12, Token::warning, notice), 0, Qt::AlignTop);
    line->addWidget(wrapping(new ThemedLabel(context_.theme, FontRole::callout, Token::textPrimary, shown(problem), notice)), 1);
    column->addLayout(line);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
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
            if (context_.openSettings) context_.openSettings("Sidekick");
        });
    if (actions.use)
        add(new StyledButton(context_.theme, StyledButton::Style::quiet, shown("Use " + std::string(actions.use->title())),
                             notice, Token::accentText),
            [this, provider = *actions.use] { context_.model.sidekick().setProvider(provider); });
    buttons->addStretch(1);
    column->addLayout(buttons);
    return notice;
}

QWidget* SidekickTranscript::makeRow(const SidekickMessage& message, const IntentRequest* card) {
    QWidget* holder = widget();
    switch (message.role) {
        case Role::user: {
            auto* row = new QWidget(holder);
            auto* line = bareRow(row, 0);
            line->addSpacing(look_.userBubbleGap);
            line->addStretch(1);
            auto* bubble = new FilledLabel(context_.theme, FontRole::body, Token::textPrimary, Token::accentSubtle, 10,
                                           QMargins(12, 8, 12, 8), verbatim(message.text), row);
            bubble->setWordWrap(true);
            bubble->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            bubble->setAccessibleDescription(shown("You"));
            bubble->setObjectName("bubble");
            line->addWidget(bubble);
            return row;
        }
        case Role::assistant: {
            auto* view = new MarkdownView(
                context_.theme, [this](const QString& address) { context_.workspace.openAddress(address.toStdString()); },
                holder);
            view->setAccessibleDescription(shown("Sidekick"));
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
        case Role::intent:
            break;
    }
    if (card) {
        Sidekick& sidekick = context_.model.sidekick();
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

void SidekickTranscript::updateRow(Row& row, const SidekickMessage& message, const IntentRequest* card) {
    bool live = card != nullptr;
    if (row.role != message.role || row.card != live) {
        QWidget* replaced = makeRow(message, card);
        column_->replaceWidget(row.widget, replaced);
        delete row.widget;
        row = Row{.role = message.role, .text = message.text, .card = live, .widget = replaced};
        return;
    }
    if (card) static_cast<IntentCardView*>(row.widget)->setRequest(*card);
    if (row.text == message.text) return;
    row.text = message.text;
    if (message.role == Role::assistant) {
        static_cast<MarkdownView*>(row.widget)->setText(verbatim(message.text));
        return;
    }
    QString text = verbatim(message.text);
    if (message.role == Role::step) text = symbolText("sparkles") + text;
    if (auto* label = row.widget->findChild<QLabel*>("bubble")) label->setText(text);
}

void SidekickTranscript::refresh() {
    bool countChanged = false;
    observer_.track([&] {
        Sidekick& sidekick = context_.model.sidekick();
        const SidekickThread* current = sidekick.current();
        static const std::vector<SidekickMessage> none;
        const std::vector<SidekickMessage>& messages = current ? current->messages : none;
        const auto& cards = sidekick.intentCards();

        SidekickProvider inUse = providerInUse(sidekick);
        std::optional<std::string> problem = sidekick.problem(inUse);
        std::optional<std::pair<SidekickProvider, std::string>> wanted;
        if (problem) wanted.emplace(inUse, *problem);
        if (wanted != noticeFor_) {
            delete notice_;
            notice_ = wanted ? makeNotice(inUse, *problem) : nullptr;
            if (notice_) column_->insertWidget(0, notice_);
            noticeFor_ = wanted;
        }
        intro_->setVisible(messages.empty());

        // Rows by id: kept, changed in place, made, or dropped.
        std::vector<kit::UUID> order;
        order.reserve(messages.size());
        for (const SidekickMessage& message : messages) {
            auto found = cards.find(message.id);
            const IntentRequest* card = message.role == Role::intent && found != cards.end() ? &found->second : nullptr;
            order.push_back(message.id);
            if (auto existing = rows_.find(message.id); existing != rows_.end())
                updateRow(existing->second, message, card);
            else
                rows_.emplace(message.id, Row{.role = message.role, .text = message.text, .card = card != nullptr,
                                               .widget = makeRow(message, card)});
        }
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (std::find(order.begin(), order.end(), it->first) == order.end()) {
                delete it->second.widget;
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
        if (order != order_) {
            // Rows sit after the notice and the introduction, before the working row.
            int first = column_->indexOf(intro_) + 1;
            for (std::size_t i = 0; i < order.size(); ++i) {
                QWidget* widget = rows_.at(order[i]).widget;
                int at = column_->indexOf(widget);
                if (at != first + int(i)) {
                    if (at >= 0) column_->removeWidget(widget);
                    column_->insertWidget(first + int(i), widget);
                }
            }
            order_ = std::move(order);
        }
        working_->setVisible(sidekick.working());
        countChanged = count_ != messages.size();
        count_ = messages.size();
    });
    if (countChanged) scrollToNewest();
}

void SidekickTranscript::scrollToNewest() {
    ++scrolls_;
    QWidget* target = working_->isVisibleTo(this) ? working_ : (order_.empty() ? nullptr : rows_.at(order_.back()).widget);
    if (!target) return;
    QPointer<QWidget> aim = target;
    // Once the new row has its height.
    QTimer::singleShot(0, this, [this, aim] {
        if (!aim) return;
        // The scroll area takes the new content height from a posted layout request.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto goal = [this, aim] {
            QScrollBar* bar = verticalScrollBar();
            int bottom = aim ? aim->mapTo(widget(), QPoint(0, aim->height())).y() : bar->value() + viewport()->height();
            return std::clamp(bottom - viewport()->height(), bar->minimum(), bar->maximum());
        };
        QScrollBar* bar = verticalScrollBar();
        auto* slide = new QVariantAnimation(this);
        Motion motion = Motion::selection();
        slide->setDuration(motion.milliseconds);
        slide->setEasingCurve(motion.curve);
        slide->setStartValue(bar->value());
        slide->setEndValue(goal());
        connect(slide, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& value) { bar->setValue(value.toInt()); });
        connect(slide, &QVariantAnimation::finished, bar, [bar, goal] { bar->setValue(goal()); });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

}  // namespace kelvo::app
