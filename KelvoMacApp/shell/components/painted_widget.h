#pragma once
// Base of the custom-painted displays: `paint` runs inside an Observer's
// track, so whatever it reads (theme colours, model fields) repaints the
// widget when it changes. Screen readers learn role, name and value through
// the accessibility factory (see accessibility.h).

#include <QAccessible>
#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class PaintedWidget : public QWidget {
public:
    PaintedWidget(const ThemeStore& theme, QWidget* parent);

    virtual QAccessible::Role accessibleRole() const { return QAccessible::StaticText; }
    virtual QString accessibleValue() const { return {}; }

protected:
    virtual void paint(QPainter& painter) = 0;
    void paintEvent(QPaintEvent*) override;
    const ThemeStore& theme() const { return theme_; }

private:
    const ThemeStore& theme_;
    Observer observer_;
};

}  // namespace kelvo::app
