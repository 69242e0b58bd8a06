#pragma once
// A 4 pt bar showing a size as a share of its list's largest, in the cost
// colours. Decorative: the size is written beside it.

#include <cstdint>

#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

class ShareBar : public PaintedWidget {
public:
    ShareBar(const ThemeStore& theme, std::uint64_t value, std::uint64_t largest, int width, QWidget* parent = nullptr);
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

protected:
    void paint(QPainter& painter) override;

private:
    std::uint64_t value_;
    std::uint64_t largest_;
};

}  // namespace kelvo::app
