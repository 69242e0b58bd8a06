#pragma once
// A dot and a label for a finding's severity.

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoSecurity/severity.h"

namespace kelvo::app {

class SeverityTag : public PaintedWidget {
public:
    SeverityTag(const ThemeStore& theme, security::Severity severity, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paint(QPainter& painter) override;

private:
    security::Severity severity_;
};

}  // namespace kelvo::app
