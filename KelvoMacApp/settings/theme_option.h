#pragma once
// One card of the theme picker: the theme's light and dark previews, its
// name (with a checkmark when selected) and the line naming its palettes.
// The fill fades to the hover colour while the pointer is over it; the
// outline is the accent, 2 wide, when selected. Screen readers hear the
// name with both palette names and the selected state.

#include <QAbstractButton>
#include <QVariantAnimation>

#include "KelvoDesignTokens/color_theme.h"
#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class ThemeOption : public QAbstractButton {
public:
    ThemeOption(const ThemeStore& store, ColorTheme theme, QWidget* parent = nullptr);

    const ColorTheme& theme() const { return theme_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // 0 without the pointer, 1 with it; in between while fading.
    double hoverAmount() const { return hover_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void fadeTo(double target);

    const ThemeStore& store_;
    ColorTheme theme_;
    bool selected_ = false;
    double hover_ = 0;
    QVariantAnimation fade_;
    Observer observer_;
};

// The spoken name of a theme card: the name alone when both palettes share
// one, else "Name, Light and Dark".
QString themeAccessibleName(const ColorTheme& theme);

}  // namespace kelvo::app
