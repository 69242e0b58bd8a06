#include "KelvoMacApp/shell/components/empty_state.h"

#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

namespace {
class SymbolBox : public PaintedWidget {
public:
    SymbolBox(const ThemeStore& theme, std::string_view symbol, QWidget* parent)
        : PaintedWidget(theme, parent), symbol_(symbol) {
        setFixedSize(44, 44);
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

protected:
    void paint(QPainter& painter) override {
        fillRounded(painter, QRectF(rect()), 10, theme().color(Token::neutralSoft));
        paintSymbol(painter, QRectF(rect()), symbol_, 22, theme().color(Token::textSecondary));
    }

private:
    std::string symbol_;
};
}  // namespace

EmptyState::EmptyState(const ThemeStore& theme, std::string_view symbol, const QString& title, const QString& message,
                       QWidget* action, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    column->addWidget(new SymbolBox(theme, symbol, this), 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleLabel = new ThemedLabel(theme, FontRole::title2, Token::textPrimary, title, this);
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setAccessibleName(title);
    texts->addWidget(titleLabel, 0, Qt::AlignHCenter);
    auto* messageLabel = new ThemedLabel(theme, FontRole::body, Token::textSecondary, message, this);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignHCenter);
    // Wrapped within 380 pt: a fixed width lets the label take the height its
    // lines need inside a centring layout.
    messageLabel->setFixedWidth(std::min(380, messageLabel->fontMetrics().horizontalAdvance(message) + 2));
    // An aligned item gets its size hint's height, which QLabel works out for
    // a width of its own choosing: ask for the lines at the fixed width.
    messageLabel->setMinimumHeight(messageLabel->heightForWidth(messageLabel->width()));
    messageLabel->setAccessibleName(message);
    texts->addWidget(messageLabel, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    if (action) column->addWidget(action, 0, Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
}

}  // namespace kelvo::app
