#include "KelvoMacApp/sidekick/menu_button.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/theme/symbol_glyph.h"

namespace kelvo::app {

namespace {
constexpr int kPadding = 6;    // each side, inside the hover fill
constexpr int kGap = 4;        // between symbol, text and chevron
constexpr int kChevron = 7;
constexpr int kMinimumText = 40;

// The menus mark only the chosen item: an item that is not checked shows its
// text alone, with no empty box beside it (it stays checkable for screen
// readers, which read the checked state).
class CheckmarkOnly : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->checkType == QStyleOptionMenuItem::NotCheckable || item->checked) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem plain(*item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        QProxyStyle::drawControl(element, &plain, painter, widget);
    }
};
// The button's face for screen readers: a menu button named by its full
// text whose press and "show menu" open the menu. Qt's own face of a button
// that opens its menu at a press offers only "show menu", and does nothing
// for it; the menu opens after this turn, so the reader's call returns first.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? button()->label() : widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expanded = button()->menu() && button()->menu()->isVisible();
        return state;
    }
    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{showMenuAction(), pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (!widget()->isEnabled() || (name != showMenuAction() && name != pressAction())) return;
        QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
    }

private:
    MenuButton* button() const { return static_cast<MenuButton*>(widget()); }
};

QAccessibleInterface* menuButtonFace(const QString&, QObject* object) {
    auto* button = dynamic_cast<MenuButton*>(object);
    return button ? new MenuButtonAccessible(button) : nullptr;
}
}  // namespace

MenuButton::MenuButton(const ThemeStore& theme, FontRole font, QWidget* parent)
    : QToolButton(parent), theme_(theme), font_(font), observer_([this] { update(); }, this) {
    static bool faceInstalled = false;
    if (!faceInstalled) {
        faceInstalled = true;
        QAccessible::installFactory(menuButtonFace);
    }
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFont(themeFont(font));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    auto* items = new QMenu(this);
    // Over the application's style, whichever it is; the menu deletes it.
    auto* look = new CheckmarkOnly;
    look->setParent(items);
    items->setStyle(look);
    setMenu(items);
}

void MenuButton::setLabel(std::string symbol, const QString& text) {
    if (symbol == symbol_ && text == label_) return;
    symbol_ = std::move(symbol);
    label_ = text;
    // The button's own text names it for screen readers; "&" stays a letter.
    setText(QString(text).replace("&", "&&"));
    updateGeometry();
    update();
}

int MenuButton::symbolWidth() const {
    return symbol_.empty() ? 0 : QFontMetrics(themeFont(font_)).height() + kGap;
}

QSize MenuButton::sizeHint() const {
    QFontMetricsF metrics(themeFont(font_));
    // Rounded up with a pixel spare: eliding measures a little differently.
    int text = int(std::ceil(metrics.horizontalAdvance(label_))) + 2;
    int width = kPadding + symbolWidth() + text + kGap + kChevron + kPadding;
    return {width, int(std::ceil(metrics.height())) + 8};
}

QSize MenuButton::minimumSizeHint() const {
    QSize natural = sizeHint();
    int least = kPadding + symbolWidth() + kMinimumText + kGap + kChevron + kPadding;
    return {std::min(natural.width(), least), natural.height()};
}

void MenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    observer_.track([&] {
        QRectF area(rect());
        if (underMouse() || isDown()) fillRounded(painter, area, 6, theme_.color(Token::fillHover));
        QColor colour = theme_.color(isEnabled() ? Token::textPrimary : Token::textDisabled);
        QFont font = themeFont(font_);
        QFontMetrics metrics(font);
        double x = kPadding;
        if (!symbol_.empty()) {
            int size = metrics.height();
            paintSymbol(painter, QRectF(x, (height() - size) / 2.0, size, size), symbol_, int(font.pixelSize()),
                        theme_.color(Token::textSecondary));
            x += size + kGap;
        }
        int textWidth = std::max(0, int(width() - x - kGap - kChevron - kPadding));
        QString text = metrics.elidedText(label_, Qt::ElideRight, textWidth);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text);
        x += metrics.horizontalAdvance(text) + kGap;
        // The chevron: a small "v" telling that a menu opens.
        double mid = height() / 2.0;
        QPainterPath chevron;
        chevron.moveTo(x, mid - 1.5);
        chevron.lineTo(x + kChevron / 2.0, mid + 2);
        chevron.lineTo(x + kChevron, mid - 1.5);
        painter.setPen(QPen(theme_.color(Token::textTertiary), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        if (showsFocusRing(*this)) paintFocusRing(painter, area, 6, theme_);
    });
}

}  // namespace kelvo::app
