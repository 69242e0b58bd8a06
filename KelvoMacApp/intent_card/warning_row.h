#pragma once
// One warning of a proposal: the warning triangle and the text, wrapped, on
// a soft warning fill.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class WarningRow : public QWidget {
public:
    WarningRow(const ThemeStore& theme, const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const ThemeStore& theme_;
    Observer paintObserver_;
};

}  // namespace kelvo::app
