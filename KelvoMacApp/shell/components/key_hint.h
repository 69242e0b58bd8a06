#pragma once
// A keyboard shortcut chip; the keys are written as this system names them.

#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

class KeyHint : public PaintedWidget {
public:
    // `keys` in key glyphs as the caller writes them ("⌘K").
    KeyHint(const ThemeStore& theme, std::string_view keys, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString keys() const { return keys_; }

protected:
    void paint(QPainter& painter) override;

private:
    QString keys_;
};

}  // namespace kelvo::app
