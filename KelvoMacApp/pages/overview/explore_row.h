#pragma once
// A row of the Overview that leads elsewhere: symbol, title, detail, chevron.

#include <string>

#include "KelvoMacApp/shell/components/painted_button.h"

namespace kelvo::app {

class ExploreRow : public PaintedButton {
public:
    ExploreRow(const ThemeStore& theme, std::string symbol, const QString& title, const QString& detail,
               QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 44}; }
    QString accessibleValue() const override { return detail_; }

protected:
    void paint(QPainter& painter) override;
    double focusRadius() const override { return 4; }

private:
    std::string symbol_;
    QString detail_;
};

}  // namespace kelvo::app
