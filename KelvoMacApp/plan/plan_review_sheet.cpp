/*
 * Shows one fixed copy of a plan and turns clicks and keys into a single confirm() or turnDown().
 * The constructor builds the header, list and footer once from that copy; refresh() then sets what
 * depends on the runner: the agent badge, its reason, the button labels and whether the buttons
 * are enabled. That enabled state is also the guard in confirm() and turnDown(), so the keyboard
 * obeys the same rules as the mouse. Layout and painting have separate observers, so a theme
 * change repaints the sheet without running refresh().
 */
#include "KelvoMacApp/plan/plan_review_sheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

#include "KelvoMacApp/model/agents/agent_text.h"
#include "KelvoMacApp/plan/plan_review_delegate.h"
#include "KelvoMacApp/plan/plan_review_rows.h"
#include "KelvoMacApp/plan/plan_texts.h"
#include "KelvoMacApp/plan/symbol_view.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// The "Proposed by" capsule.
class Capsule : public QWidget {
public:
    Capsule(const ThemeStore& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height as the radius makes both ends full half circles at whatever height the
        // text gives.
        fillRounded(painter, QRectF(rect()), height() / 2.0, theme_.color(Token::aiSoft));
    }

private:
    const ThemeStore& theme_;
};
}  // namespace

// groups_ is computed from the member plan_, not from the parameter, which has been moved from by
// then. This relies on plan_ being declared before groups_ in the class.
PlanReviewSheet::PlanReviewSheet(AppContext& context, client::CleanupPlan plan, QWidget* parent)
    : QWidget(parent),
      context_(context),
      plan_(std::move(plan)),
      groups_(planGroups(plan_.items, [&model = context.model](const auto& label) { return model.runner().planGroupName(label); })),
      observer_([this] { refresh(); }, this),
      paintObserver_([this] { update(); }, this) {
    setFixedSize(620, 520);
    setAccessibleName(shown("Review plan"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Hairline(context.theme, Qt::Horizontal, Token::separator, this));

    // QListView owns neither its model nor its delegate, so each is given a parent here: the sheet
    // for the rows, the list for the delegate.
    rows_ = new PlanReviewRows(plan_, groups_, context.model.home(), this);
    list_ = new QListView(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMinimumHeight(260);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without focus of its own, the list can't draw key presses away from the buttons or the sheet
    // when it is clicked.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setAccessibleName(shown("Plan items"));
    list_->setItemDelegate(new PlanReviewDelegate(context.theme, list_));
    list_->setModel(rows_);
    column->addWidget(list_, 1);

    column->addWidget(new Hairline(context.theme, Qt::Horizontal, Token::separator, this));
    column->addWidget(buildFooter());
    // The quiet period counts from here, at construction. The timer has to run before a key can
    // reach keyboardQuiet(), and the buttons must exist before the filters and refresh() use them.
    opened_.start();
    // A focused button gets Space and Return before the sheet's keyPressEvent() does, so the quiet
    // period has to be enforced on the buttons too.
    confirm_->installEventFilter(this);
    turnDown_->installEventFilter(this);
    refresh();
}

// Worked out afresh at each key: at 999 ms an agent's plan still ignores it, at 1000 ms the key
// counts. A plan without a matching proposal has no quiet period.
bool PlanReviewSheet::keyboardQuiet() const { return showsProposal() && opened_.elapsed() < kKeyboardQuietMs; }

bool PlanReviewSheet::eventFilter(QObject* watched, QEvent* event) {
    // A keystroke meant for another field must not press a button of an
    // agent's plan the person has not read yet.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && keyboardQuiet()) {
        int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true drops the event before the button sees it. Releases are dropped as well
        // because a button clicks when Space is released. Escape is not listed, so it can dismiss
        // the sheet at once.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select) return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* PlanReviewSheet::buildHeader() {
    auto* header = new QWidget(this);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(4);

    badge_ = new Capsule(context_.theme, header);
    auto* badgeRow = new QHBoxLayout(badge_);
    badgeRow->setContentsMargins(6, 2, 6, 2);
    badgeRow->setSpacing(6);
    badgeRow->addWidget(new SymbolView(context_.theme, "sparkles", 11, Token::ai, badge_));
    badgeText_ = new ThemedLabel(context_.theme, FontRole::captionEmphasis, Token::ai, {}, badge_);
    badgeRow->addWidget(badgeText_);
    auto* badgeLine = new QHBoxLayout;
    badgeLine->setContentsMargins(0, 0, 0, 4);
    badgeLine->addWidget(badge_);
    // The stretch takes the spare width, so the capsule stays as wide as its icon and text instead
    // of filling the row.
    badgeLine->addStretch(1);
    stack->addLayout(badgeLine);
    reason_ = new ThemedLabel(context_.theme, FontRole::callout, Token::textSecondary, {}, header);
    reason_->setWordWrap(true);
    stack->addWidget(reason_);

    // Title and summary are set once and left out of refresh(), since plan_ doesn't change during
    // the sheet's life.
    auto* title = new ThemedLabel(context_.theme, FontRole::title, Token::textPrimary, shown(reviewTitle(plan_.items.size())), header);
    title->setAccessibleName(title->text());
    stack->addWidget(title);
    auto* summary = new ThemedLabel(context_.theme, FontRole::callout, Token::textSecondary, shown(reviewSummary(plan_.bytes)), header);
    summary->setWordWrap(true);
    stack->addWidget(summary);
    return header;
}

QWidget* PlanReviewSheet::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(new ThemedLabel(context_.theme, FontRole::caption, Token::textTertiary, shown("Nothing is deleted permanently."), footer));
    row->addStretch(1);
    turnDown_ = new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Cancel"), footer);
    connect(turnDown_, &QAbstractButton::clicked, this, [this] { turnDown(); });
    confirm_ = new StyledButton(context_.theme, StyledButton::Style::primary, shown("Move to Trash"), footer);
    connect(confirm_, &QAbstractButton::clicked, this, [this] { confirm(); });
    row->addWidget(turnDown_);
    row->addWidget(confirm_);
    return footer;
}

bool PlanReviewSheet::showsProposal() const {
    const auto& proposal = context_.model.runner().reviewingProposal();
    // The runner may hold no proposal, or one for another plan. Comparing ids keeps that other
    // agent's name and reason off this sheet.
    return proposal && proposal->plan.id == plan_.id;
}

void PlanReviewSheet::refresh() {
    observer_.track([&] {
        bool agent = showsProposal();
        badge_->setVisible(agent);
        const auto& proposal = context_.model.runner().reviewingProposal();
        // `agent` is tested first because it proves that the proposal exists before it is
        // dereferenced. A missing reason and an empty one both hide the label.
        bool reasoned = agent && proposal->reason && !proposal->reason->empty();
        reason_->setVisible(reasoned);
        if (agent) badgeText_->setText(shown("Proposed by ") + verbatim(shownAgentLine(proposal->client)));
        if (reasoned) reason_->setText(QStringLiteral("“") + verbatim(shownAgentLine(*proposal->reason)) + QStringLiteral("”"));
        turnDown_->setText(agent ? shown("Decline") : shown("Cancel"));
        turnDown_->setAccessibleName(turnDown_->text());
        bool working = context_.model.runner().planWorking();
        turnDown_->setEnabled(!working);
        // A plan without items, for instance one whose entries were all refused, can be turned
        // down but not confirmed.
        confirm_->setEnabled(!plan_.items.empty() && !working);
        // "Cancel" and "Decline" differ in width, so the layout is told to ask for the button's
        // size again.
        turnDown_->updateGeometry();
    });
}

void PlanReviewSheet::confirm() {
    // Return calls this directly from keyPressEvent(), bypassing the button, so the enabled state
    // must be checked here. It blocks an empty plan and a second run while one is working.
    if (!confirm_->isEnabled()) return;
    context_.model.runner().execute(plan_);
}

void PlanReviewSheet::turnDown() {
    if (!turnDown_->isEnabled()) return;
    // Inside a QDialog the dialog is rejected and closeReview() is not called from here. In any
    // other window the review is closed by this plan's id.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->reject();
    else
        context_.model.runner().closeReview(plan_.id);
}

void PlanReviewSheet::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // The key counts as handled even when turnDown() refuses, so it doesn't travel on to an
        // enclosing dialog, which would reject itself on Escape while the plan runs.
        turnDown();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the quiet period Return is swallowed rather than passed on, so it can't set off a
        // default button further up.
        if (!keyboardQuiet()) confirm();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PlanReviewSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintObserver_.track([&] {
        painter.fillRect(rect(), context_.theme.color(Token::canvas));
        // The sheet's edge against the dimmed window.
        painter.setPen(context_.theme.color(Token::border));
        // The one-unit pen is centred on its path. Moving the path in by half a unit, from 0.5 to
        // 619.5 across the 620 width, keeps the whole stroke inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    });
}

}  // namespace kelvo::app
