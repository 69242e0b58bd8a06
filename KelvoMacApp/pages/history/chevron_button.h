#pragma once
// The open/close button of a history batch: "chevron.right", turned to point
// down while the batch is open. Plain: no background or border.

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class ChevronButton : public PaintedButton {
public:
    ChevronButton(const ThemeStore& theme, bool open, QWidget* parent = nullptr);

    bool open() const { return open_; }
    QString accessibleValue() const override;

protected:
    void paint(QPainter& painter) override;

private:
    bool open_;
};

}  // namespace kelvo::app
