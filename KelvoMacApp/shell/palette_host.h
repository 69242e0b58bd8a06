#pragma once
// The command palette over the whole window while showPalette is true: the
// registered panel at the top centre, 90 points down, at the size it asks
// for and 600 wide, over a backdrop of black at 18 %; a placeholder card
// until the palette arrives. It keeps the window's focus while it shows
// (page shortcuts close it first). Escape goes to the panel first (it may have a
// card to put away); what the panel leaves closes the palette, as does a
// click on the backdrop.

#include <QPointer>
#include <QWidget>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class PaletteHost : public QWidget {
public:
    PaletteHost(AppContext& context, QWidget* parent);
    QWidget* panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    // The panel's shadow follows the panel as it grows and shrinks.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& context_;
    QPointer<QWidget> panel_;
    bool forwarding_ = false;
};

}  // namespace kelvo::app
