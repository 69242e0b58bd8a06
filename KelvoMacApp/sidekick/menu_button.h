#pragma once
// The borderless button of the chat and provider menus: a QToolButton that
// opens its QMenu at a press, drawn as an optional symbol, a one-line text
// cut at the end when the header is short of room, and a small chevron, with
// the hover fill while the pointer is over it or the menu is open. Its menu
// marks the checked item alone. Screen readers read it as a menu button
// named by its full text.

#include <QToolButton>

#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class MenuButton : public QToolButton {
public:
    MenuButton(const ThemeStore& theme, FontRole font, QWidget* parent = nullptr);

    // `symbol` empty: the text alone. `text` is shown as it is.
    void setLabel(std::string symbol, const QString& text);
    const QString& label() const { return label_; }
    const std::string& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolWidth() const;

    const ThemeStore& theme_;
    FontRole font_;
    std::string symbol_;
    QString label_;
    Observer observer_;
};

}  // namespace kelvo::app
