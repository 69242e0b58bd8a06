#pragma once
// A dot and a label for a Safety level, with its help sentence as tooltip.

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

class SafetyTag : public PaintedWidget {
public:
    SafetyTag(const ThemeStore& theme, client::Safety safety, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    client::Safety safety_;
};

}  // namespace kelvo::app
