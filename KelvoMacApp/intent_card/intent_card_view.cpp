/*
 * Builds the card's widgets from a request and throws them away whenever the request is replaced.
 * The constructor makes the outer layout once; rebuild() then fills a new body with the header,
 * the part that fits the decision, and the status line. Clicks leave through the callbacks in
 * actions_, and their effect comes back through setRequest(). The acknowledgement tick is the
 * exception: it is kept here and changes the confirm button in place, without a rebuild. The
 * background and border are painted by the card itself, behind the body.
 */
#include "KelvoMacApp/intent_card/intent_card_view.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "KelvoMacApp/intent_card/acknowledgement_row.h"
#include "KelvoMacApp/intent_card/choice_button.h"
#include "KelvoMacApp/intent_card/intent_card_look.h"
#include "KelvoMacApp/intent_card/warning_row.h"
#include "KelvoMacApp/plan/symbol_view.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
using Case = IntentRequest::Status::Case;

// The accessible name is set to the full text, so it does not depend on how the label breaks its
// lines.
ThemedLabel* wrapped(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent) {
    auto* label = new ThemedLabel(theme, font, colour, text, parent);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

QVBoxLayout* stack(QWidget* parent, int spacing) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}
}  // namespace

IntentCardView::IntentCardView(const ThemeStore& theme, IntentRequest request, CardWidth width,
                               IntentCardActions actions, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      request_(std::move(request)),
      width_(width),
      actions_(std::move(actions)),
      paintObserver_([this] { update(); }, this) {
    // The frame must exist before rebuild(), which reaches it through layout() to add the body.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(12, 12, 12, 12);
    frame->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    rebuild();
}

void IntentCardView::setRequest(IntentRequest request) {
    // The ids have to be compared before request_ is overwritten. A tick given to one request must
    // not enable the confirm button of another, while a change from pending to working and back
    // keeps it.
    if (request.id != request_.id) acknowledged_ = false;
    request_ = std::move(request);
    rebuild();
}

// rebuild() installs an effect only for values below 1, so having none means fully opaque.
double IntentCardView::opacity() const {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void IntentCardView::rebuild() {
    // The old button goes away with the old body, so the pointer is cleared first; addProposal()
    // sets it again only for a pending proposal.
    confirm_ = nullptr;
    if (body_) {
        layout()->removeWidget(body_);
        body_->hide();
        // Deletion waits for the event loop because a rebuild can start inside a click on one of
        // these very buttons: the callback reaches the owner, which may call setRequest() at once.
        // Deleting the sender there would pull it away under its own signal. Until it is gone the
        // old body is hidden and out of the layout, so the two bodies do not show together.
        body_->deleteLater();
    }
    // Assigned before any part is built, since header() and the add methods use body_ as the
    // parent of their widgets.
    body_ = new QWidget(this);
    auto* column = stack(body_, 8);
    column->addWidget(header());

    // A PassThrough decision matches no branch and shows just the header and any status line.
    // Unlike in cardHeader(), a new kind of decision would compile here and show no text of its
    // own.
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, intent::ReadOnlyStep>) {
                column->addWidget(wrapped(theme_, FontRole::body, Token::textPrimary, verbatim(payload.label()), body_));
            } else if constexpr (std::is_same_v<T, intent::IntentProposal>) {
                addProposal(*column, payload);
            } else if constexpr (std::is_same_v<T, intent::IntentClarification>) {
                addQuestion(*column, payload);
            } else if constexpr (std::is_same_v<T, intent::IntentRefusal>) {
                addRefusal(*column, payload);
            } else if constexpr (std::is_same_v<T, intent::IntentDecision::Nothing>) {
                column->addWidget(wrapped(theme_, FontRole::body, Token::textPrimary, verbatim(payload.text), body_));
            }
        },
        request_.decision.value);
    addStatusLine(*column);
    layout()->addWidget(body_);
    body_->show();

    CardHeader look = cardHeader(request_.decision);
    setAccessibleName(shown(look.eyebrow));
    double opacity = cardOpacity(request_.status);
    if (opacity < 1.0) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(opacity);
        setGraphicsEffect(effect);
    } else {
        // Qt deletes the effect installed before, so a card that returns to pending loses its
        // dimming.
        setGraphicsEffect(nullptr);
    }
    updateGeometry();
    update();
}

QWidget* IntentCardView::header() {
    CardHeader look = cardHeader(request_.decision);
    Token tint = cardTint(request_.decision).tint;
    auto* row = new QWidget(body_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new SymbolView(theme_, look.symbol, 11, tint, row));
    QString eyebrow = shown(look.eyebrow);
    // A proposal titled "Tidy Downloads" reads "Kelvo understood · Tidy Downloads". The two halves
    // are converted separately, so the title stays as the request gave it.
    if (!look.proposalTitle.empty()) eyebrow += " · " + verbatim(look.proposalTitle);
    auto* text = new ThemedLabel(theme_, FontRole::captionEmphasis, tint, eyebrow, row);
    text->setAccessibleName(eyebrow);
    line->addWidget(text);
    line->addStretch(1);
    if (request_.intent.source == intent::IntentSource::onDevice) {
        auto* where = new ThemedLabel(theme_, FontRole::caption, Token::textTertiary, shown("On this Mac"), row);
        where->setAccessibleName(where->text());
        setPlainToolTip(where, shown("Understood by Apple's on-device model"));
        line->addWidget(where);
    }
    return row;
}

// The texts and warnings stay in every status; what follows them depends on it. Pending shows the
// controls, working swaps them for a progress line, and an ended request shows neither.
void IntentCardView::addProposal(QVBoxLayout& column, const intent::IntentProposal& proposal) {
    auto* section = new QWidget(body_);
    auto* inner = stack(section, 8);
    FontRole summaryFont = width_ == CardWidth::compact ? FontRole::bodyEmphasis : FontRole::headline;
    inner->addWidget(wrapped(theme_, summaryFont, Token::textPrimary, verbatim(proposal.summary), section));
    inner->addWidget(wrapped(theme_, FontRole::callout, Token::textSecondary, verbatim(proposal.detail), section));
    for (const auto& warning : proposal.warnings) inner->addWidget(new WarningRow(theme_, verbatim(warning), section));

    if (request_.status.kind == Case::pending) {
        // The row starts from acknowledged_, so a tick survives a rebuild of the same request and
        // agrees with the confirm button below.
        if (proposal.needsExtraConfirmation)
            inner->addWidget(new AcknowledgementRow(theme_, acknowledged_, [this] { flipAcknowledgement(); }, section));
        auto* buttons = new QWidget(section);
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* cancel = new StyledButton(theme_, StyledButton::Style::quiet, shown("Cancel"), buttons, Token::textSecondary);
        connect(cancel, &QAbstractButton::clicked, this, [this] { actions_.cancel(); });
        row->addWidget(cancel);
        row->addStretch(1);
        auto* change = new StyledButton(theme_, StyledButton::Style::secondary, shown("Change"), buttons);
        setPlainToolTip(change, shown("Edit what you asked"));
        connect(change, &QAbstractButton::clicked, this, [this] { actions_.change(); });
        row->addWidget(change);
        confirm_ = new StyledButton(theme_, StyledButton::Style::primary, verbatim(proposal.confirmLabel), buttons);
        setPlainToolTip(confirm_, shown(confirmHelp(proposal)));
        // With extra confirmation needed and no tick the button starts disabled; without that need
        // it is enabled at once. flipAcknowledgement() repeats this condition, so change both
        // together.
        confirm_->setEnabled(!proposal.needsExtraConfirmation || acknowledged_);
        connect(confirm_, &QAbstractButton::clicked, this, [this] { actions_.confirm(); });
        row->addWidget(confirm_);
        inner->addWidget(buttons);
    } else if (request_.status.kind == Case::working) {
        auto* checking = new QWidget(section);
        auto* row = new QHBoxLayout(checking);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(new ScanProgressLine(theme_, shown("Checking again…"), checking));
        row->addStretch(1);
        inner->addWidget(checking);
    }
    column.addWidget(section);
}

void IntentCardView::addQuestion(QVBoxLayout& column, const intent::IntentClarification& question) {
    auto* section = new QWidget(body_);
    auto* inner = stack(section, 8);
    inner->addWidget(wrapped(theme_, FontRole::body, Token::textPrimary, verbatim(question.question), section));
    column.addWidget(section);
    // Once the question is no longer pending, just its text remains, without choices or Cancel.
    // The section is already in the column, and later widgets still land in it through inner.
    if (request_.status.kind != Case::pending) return;
    addChoices(*inner, question.choices);
    auto* cancel = new StyledButton(theme_, StyledButton::Style::quiet, shown("Cancel"), section, Token::textSecondary);
    connect(cancel, &QAbstractButton::clicked, this, [this] { actions_.cancel(); });
    inner->addWidget(cancel, 0, Qt::AlignLeft);
}

void IntentCardView::addRefusal(QVBoxLayout& column, const intent::IntentRefusal& refusal) {
    auto* section = new QWidget(body_);
    auto* inner = stack(section, 8);
    inner->addWidget(wrapped(theme_, FontRole::body, Token::textPrimary, verbatim(refusal.message), section));
    column.addWidget(section);
    // Leaves before the heading when there is nothing to list, so it never stands above an empty
    // space. A refusal has no Cancel button.
    if (request_.status.kind != Case::pending || refusal.alternatives.empty()) return;
    inner->addWidget(wrapped(theme_, FontRole::callout, Token::textSecondary, shown("What Kelvo can do instead:"), section));
    addChoices(*inner, refusal.alternatives);
}

void IntentCardView::addChoices(QVBoxLayout& column, const std::vector<intent::IntentChoice>& choices) {
    // The parent given here is provisional: adding the list to the caller's column moves it into
    // that column's section.
    auto* list = new QWidget(body_);
    auto* inner = stack(list, 6);
    for (const auto& choice : choices) {
        auto* button = new ChoiceButton(theme_, choice, list);
        // The choice is captured by value, because the vector it comes from belongs to request_
        // and is replaced by the next setRequest().
        connect(button, &QAbstractButton::clicked, this, [this, choice] { actions_.choose(choice); });
        inner->addWidget(button, 0, Qt::AlignLeft);
    }
    column.addWidget(list);
}

void IntentCardView::addStatusLine(QVBoxLayout& column) {
    auto line = statusLine(request_.status);
    if (!line) return;
    auto* row = new QWidget(body_);
    auto* inner = new QHBoxLayout(row);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(6);
    // Aligned to the top so that the icon stays beside the first line when the text wraps.
    inner->addWidget(new SymbolView(theme_, line->symbol, 12, line->colour, row), 0, Qt::AlignTop);
    QString text = line->fixedText ? shown(line->text) : verbatim(line->text);
    auto* label = new ThemedLabel(theme_, FontRole::callout, line->colour, text, row);
    label->setWordWrap(line->wraps);
    label->setAccessibleName(text);
    inner->addWidget(label, 1);
    column.addWidget(row);
}

// Runs after the check box has switched its own state. Both began from acknowledged_ and flip once
// per click, so they stay equal. Only the button is updated: a rebuild would replace the check box
// being clicked.
void IntentCardView::flipAcknowledgement() {
    acknowledged_ = !acknowledged_;
    if (const auto* proposal = request_.decision.proposal(); proposal && confirm_)
        confirm_->setEnabled(!proposal->needsExtraConfirmation || acknowledged_);
}

void IntentCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colours are read inside track(), on the observer whose callback requests a repaint.
    paintObserver_.track([&] {
        CardTint tint = cardTint(request_.decision);
        // Inset by half the 0.5 pen width, so the whole stroke falls inside the widget.
        QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        painter.fillPath(shape, theme_.color(Token::surface));
        QColor border = theme_.color(tint.border);
        // Scales the alpha the theme colour already has: for a refusal, an opaque border goes from
        // 1.0 to 0.5.
        border.setAlphaF(float(border.alphaF() * tint.borderAlpha));
        painter.setPen(QPen(border, 0.5));
        painter.drawPath(shape);
    });
}

}  // namespace kelvo::app
