/*
 * Builds both faces of the bar once, stacks them and then switches between them, so a change in
 * the model alters texts and the visible face but creates no widgets. `refresh` picks the face; it
 * makes its reads inside `observer_.track`, and that observer has `refresh` as its callback. The
 * buttons change nothing in the bar directly: they call the basket or the runner, and the bar
 * follows what the model then says.
 */
#include "KelvoMacApp/plan/plan_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "KelvoMacApp/plan/plan_texts.h"
#include "KelvoMacApp/plan/symbol_view.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

namespace {
// One fixed height for both faces, so switching between them doesn't move the page above.
constexpr int kRowHeight = 52;

QHBoxLayout* barRow(QWidget* owner) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(12);
    return row;
}
}  // namespace

// The order matters: the two build methods set the label and button pointers that `refresh` uses
// unchecked, so the first `refresh` comes last. Adding the faces to `modes_` makes them children
// of `body`, though they are built with the bar as parent.
PlanBar::PlanBar(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this), paintObserver_([this] { update(); }, this) {
    setAccessibleName(shown("Plan"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(context.theme, Qt::Horizontal, Token::separator, this));
    auto* body = new QWidget(this);
    body->setFixedHeight(kRowHeight);
    modes_ = new QStackedLayout(body);
    pending_ = buildPending();
    result_ = buildResult();
    modes_->addWidget(pending_);
    modes_->addWidget(result_);
    column->addWidget(body);
    refresh();
}

QWidget* PlanBar::buildPending() {
    auto* strip = new QWidget(this);
    auto* row = barRow(strip);
    count_ = new ThemedLabel(context_.theme, FontRole::bodyEmphasis, Token::textPrimary, {}, strip);
    // A narrow window cuts the sentence at its end rather than mid-word.
    size_ = new ElidedLabel(context_.theme, FontRole::body, Token::textSecondary, {}, strip, Qt::ElideRight);
    size_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* clear = new StyledButton(context_.theme, StyledButton::Style::quiet, shown("Clear"), strip, Token::textSecondary);
    connect(clear, &QAbstractButton::clicked, this, [this] { context_.model.basket().clear(); });
    review_ = new StyledButton(context_.theme, StyledButton::Style::primary, shown("Review"), strip);
    setPlainToolTip(review_, shown("Review and move to the Trash (⌘↩)"));
    connect(review_, &QAbstractButton::clicked, this, [this] { context_.model.runner().review(); });
    row->addWidget(count_);
    row->addWidget(size_);
    // Spare width goes to this stretch, which holds the texts to the left and the buttons to the
    // right.
    row->addStretch(1);
    row->addWidget(clear);
    row->addWidget(review_);
    return strip;
}

QWidget* PlanBar::buildResult() {
    auto* banner = new QWidget(this);
    auto* row = barRow(banner);
    row->addWidget(new SymbolView(context_.theme, "checkmark", 14, Token::success, banner));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    resultText_ = new ThemedLabel(context_.theme, FontRole::body, Token::textPrimary, {}, banner);
    // The Ignored width policy below takes the text's length out of the layout, so a long path
    // can't force the banner wider.
    refused_ = new ThemedLabel(context_.theme, FontRole::caption, Token::warning, {}, banner);
    // A long path is cut at the bar's edge; the tooltip has every entry.
    refused_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(resultText_);
    texts->addWidget(refused_);
    auto* undo = new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Undo"), banner);
    connect(undo, &QAbstractButton::clicked, this, [this] { context_.model.runner().undoLastRun(); });
    auto* dismiss = new StyledButton(context_.theme, StyledButton::Style::quiet, symbolGlyph("xmark"), banner,
                                     Token::textTertiary);
    // The button's text is just a glyph, so a screen reader needs a name in words.
    dismiss->setAccessibleName(shown("Dismiss"));
    setPlainToolTip(dismiss, shown("Dismiss"));
    connect(dismiss, &QAbstractButton::clicked, this, [this] { context_.model.runner().dismissReport(); });
    row->addLayout(texts, 1);
    row->addWidget(undo);
    row->addWidget(dismiss);
    return banner;
}

void PlanBar::refresh() {
    observer_.track([&] {
        AppModel& model = context_.model;
        const auto& report = model.runner().lastReport();
        // A selection wins over a finished run: picking an item hides the banner, and clearing the
        // selection brings it back while the report is still there. With no selection and no
        // report the pending face shows, with a count of 0.
        bool banner = model.basket().selection().empty() && report;
        if (banner) {
            const auto& refused = model.runner().lastRefused();
            resultText_->setText(shown(resultText(*report, refused.size())));
            refused_->setVisible(!refused.empty());
            // The line gets the summary, the tooltip the full list. Both are emptied when nothing
            // was refused, so no text of an earlier run is left behind.
            refused_->setText(refused.empty() ? QString()
                                              : shown("Kelvo won't move these") + ": " +
                                                    verbatim(refusedSummary(refused, model.home())));
            refused_->setToolTip(refused.empty() ? QString()
                                                 : plainToolTip(shown("Kelvo won't move these") + ": " +
                                                                verbatim(refusedList(refused, model.home()))));
            modes_->setCurrentWidget(result_);
            return;
        }
        count_->setText(shown(pendingCountText(model.basket().selection().size())));
        size_->setFullText(shown(pendingSizeText(model.basket().planBytes())));
        review_->setEnabled(!model.runner().planWorking());
        modes_->setCurrentWidget(pending_);
    });
}

void PlanBar::paintEvent(QPaintEvent*) {
    // The bar material is a plain canvas fill here.
    QPainter painter(this);
    // The colour is read under the paint observer, whose callback is `update`, which keeps it out
    // of the reads that `refresh` is tied to.
    paintObserver_.track([&] { painter.fillRect(rect(), context_.theme.color(Token::canvas)); });
}

}  // namespace kelvo::app
