/*
 * Lays out a warning icon beside a wrapping label and paints a rounded fill behind them. The
 * layout is built once, so a different text needs a new row.
 */
#include "KelvoMacApp/intent_card/warning_row.h"

#include <QHBoxLayout>
#include <QPainter>

#include "KelvoMacApp/plan/symbol_view.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

WarningRow::WarningRow(const ThemeStore& theme, const QString& text, QWidget* parent)
    : QWidget(parent), theme_(theme), paintObserver_([this] { update(); }, this) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    auto* icon = new SymbolView(theme, "exclamationmark.triangle.fill", 10, Token::warning, this);
    // Kept at the top so that the icon stays level with the first line of a longer warning.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new ThemedLabel(theme, FontRole::callout, Token::textPrimary, text, this);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    row->addWidget(label, 1);
}

void WarningRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is looked up inside track(), on the observer set up to call update().
    paintObserver_.track([&] { fillRounded(painter, QRectF(rect()), 8, theme_.color(Token::warningSoft)); });
}

}  // namespace kelvo::app
