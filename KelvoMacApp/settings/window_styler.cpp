/*
 * Applies the theme's background to marked windows, either in a sweep over all top-level windows
 * or as each one is activated. Both routes end in style, which skips unmarked windows; activation
 * counts only once watch has been called.
 */
#include "KelvoMacApp/settings/window_styler.h"

#include <QApplication>
#include <QEvent>

#include "KelvoDesignTokens/color_themes.h"

namespace kelvo::app {

void markThemedWindow(QWidget* window) { window->setProperty(kThemedWindowProperty, true); }

// A null window or an unset property both give false.
bool isThemedWindow(const QWidget* window) { return window && window->property(kThemedWindowProperty).toBool(); }

WindowStyler::WindowStyler(const ThemeStore& theme, QObject* parent) : QObject(parent), theme_(theme) {}

void WindowStyler::styleAll() {
    for (QWidget* window : QApplication::topLevelWidgets()) style(window);
}

void WindowStyler::watch() {
    ++watches_;
    qApp->installEventFilter(this);
}

void WindowStyler::style(QWidget* window) {
    if (!isThemedWindow(window)) return;
    // The default theme keeps the application's window colour; any other
    // paints its canvas.
    QColor wanted = theme_.theme().id == color_themes::defaultID ? QApplication::palette().window().color()
                                                               : theme_.color(Token::canvas);
    QPalette palette = window->palette();
    // Matching colours are not enough to skip, since the window may merely inherit the colour; the
    // attribute shows that a palette was set on the window itself.
    if (window->testAttribute(Qt::WA_SetPalette) && palette.color(QPalette::Window) == wanted) return;
    palette.setColor(QPalette::Window, wanted);
    window->setPalette(palette);
    ++backgroundsSet_;
}

bool WindowStyler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) style(window);
    // The event is only observed, and passing it on lets the window handle its activation as
    // usual.
    return QObject::eventFilter(watched, event);
}

}  // namespace kelvo::app
