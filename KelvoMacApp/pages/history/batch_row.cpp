/*
 * Builds the live widget of one history batch in a single horizontal layout. Texts, open state and
 * the button's enabled state are set once in the constructor, so a changed batch needs a new row.
 * The chevron only calls the `toggle` it was given, while "Put back" passes the row's own copy of
 * the batch to the runner. Margins, gaps and fonts are repeated in
 * `HistoryRowDelegate::paintBatch`, which draws the row while it has no widget.
 */
#include "KelvoMacApp/pages/history/batch_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/pages/history/chevron_button.h"
#include "KelvoMacApp/pages/history/history_texts.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/locale_date.h"

namespace kelvo::app {

int BatchRow::rowHeight() {
    int lines = QFontMetrics(themeFont(FontRole::bodyEmphasis)).height() + 1 +
                QFontMetrics(themeFont(FontRole::caption)).height();
    constexpr int button = 28;
    return std::max(lines, button) + 12;
}

BatchRow::BatchRow(AppContext& context, client::HistoryBatch batch, bool open, std::function<void()> toggle,
                   QWidget* parent)
    : QWidget(parent), context_(context), batch_(std::move(batch)) {
    const ThemeStore& theme = context.theme;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 6, 24, 6);
    row->setSpacing(8);

    const QString date = verbatim(maccore::localeDateTime(batch_.at));
    chevron_ = new ChevronButton(theme, open, this);
    // The chevron has no text; the date as its name lets a screen reader tell one batch's chevron
    // from another's.
    chevron_->setAccessibleName(date);
    connect(chevron_, &QAbstractButton::clicked, this, std::move(toggle));
    row->addWidget(chevron_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    date_ = new ThemedLabel(theme, FontRole::bodyEmphasis, Token::textPrimary, date, this);
    // A long source name is cut with "…" before the size or "Put back" move.
    auto* detail = new ElidedLabel(theme, FontRole::caption, Token::textTertiary, shown(historyDetail(batch_)), this,
                                   Qt::ElideRight);
    detail->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    detail_ = detail;
    texts->addWidget(date_);
    texts->addWidget(detail_);
    // The texts take all the spare width, which keeps size and button at the right edge.
    row->addLayout(texts, 1);

    auto* size = new ThemedLabel(theme, FontRole::number, Token::textPrimary,
                                 QString::fromStdString(format::bytes(batch_.bytes)), this);
    // A fixed width lines the sizes up from row to row.
    size->setFixedWidth(76);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(size);

    putBack_ = new StyledButton(theme, StyledButton::Style::secondary, shown("Put back"), this);
    // With nothing to restore the button stays in place but is off, so the columns do not shift.
    putBack_->setEnabled(batch_.restorable > 0);
    putBack_->setToolTip(plainToolTip(shown(putBackTip(batch_.restorable))));
    // The row may be rebuilt while the put-back runs: the task holds a copy.
    connect(putBack_, &QAbstractButton::clicked, this, [this] { context_.model.runner().restore(batch_); });
    row->addWidget(putBack_, 0, Qt::AlignVCenter);
}

}  // namespace kelvo::app
