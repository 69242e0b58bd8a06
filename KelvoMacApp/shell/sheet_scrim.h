#pragma once
// The dimming laid over the whole window while a sheet is up, so the sheet
// reads as the one thing to answer: the theme's darkest ink (its text colour
// in a light appearance, its canvas in a dark one), darkened, at a fixed
// opacity. It follows its parent's size and repaints with the theme.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class SheetScrim : public QWidget {
public:
    // Covers `parent` at once, above its other children.
    SheetScrim(const ThemeStore& theme, QWidget* parent);

    static QColor colour(const ThemeStore& theme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeStore& theme_;
    Observer paintObserver_;
};

}  // namespace kelvo::app
