#pragma once
// One junk category on the Overview: symbol, name and detail, safety tag,
// share bar and size, on the shared row background. The name is outside
// text and drawn as it is.

#include "KelvoMacApp/shell/components/painted_button.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

class CategoryRow : public PaintedButton {
public:
    CategoryRow(const ThemeStore& theme, client::JunkCategory category, std::uint64_t largest, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 44}; }
    QString accessibleValue() const override;
    const client::JunkCategory& category() const { return category_; }

protected:
    void paint(QPainter& painter) override;
    double focusRadius() const override { return 4; }

private:
    client::JunkCategory category_;
    std::uint64_t largest_;
    QString detail_;
    QString size_;
};

}  // namespace kelvo::app
