#pragma once
// The floating card of the corner: a 12-point rounded rectangle in overlay
// with a 0.5-point outline in border, holding the floating chat view clipped
// to its shape. The corner paints its shadow.

#include <QWidget>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class FloatingCard : public QWidget {
public:
    static constexpr double kRadius = 12;

    FloatingCard(AppContext& context, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppContext& context_;
};

}  // namespace kelvo::app
