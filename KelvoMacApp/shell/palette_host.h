#pragma once
// The command palette over the whole window while showPalette is true: the
// registered overlay, or a placeholder card until the palette arrives.
// Escape or a click outside the card closes it.

#include <QWidget>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class PaletteHost : public QWidget {
public:
    PaletteHost(AppContext& context, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    AppContext& context_;
};

}  // namespace kelvo::app
