#pragma once
// The palette's search field. The arrows and Escape belong to the palette,
// not the field, and Ctrl+K reaches the menu's palette toggle instead of
// deleting to the end of the line.

#include <QLineEdit>

namespace kelvo::app {

class PaletteField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kelvo::app
