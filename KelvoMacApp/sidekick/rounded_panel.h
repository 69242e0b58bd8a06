#pragma once
// A plain container on a rounded rectangle of a theme colour: the notice, the
// expired card, a reply's table.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class RoundedPanel : public QWidget {
public:
    RoundedPanel(const ThemeStore& theme, Token fill, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeStore& theme_;
    Token fill_;
    double radius_;
    Observer observer_;
};

}  // namespace kelvo::app
