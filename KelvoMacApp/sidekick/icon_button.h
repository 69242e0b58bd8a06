#pragma once
// A header button of the chat view: a symbol at 12 points in textSecondary,
// centred in a 26-point square clickable over its whole area, with no frame.
// Its tooltip is also its accessible name.

#include <string>

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class IconButton : public PaintedButton {
public:
    // `tip` as the product writes it; shown through the wording table.
    IconButton(const ThemeStore& theme, std::string symbol, std::string_view tip, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 26}; }
    const std::string& symbol() const { return symbol_; }

protected:
    void paint(QPainter& painter) override;

private:
    std::string symbol_;
};

}  // namespace kelvo::app
