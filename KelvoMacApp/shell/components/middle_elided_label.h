#pragma once
// A path on one line that takes the width its row gives it and, when that is
// too narrow, is cut in the middle; its accessible name stays the whole path.

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class MiddleElidedLabel : public ThemedLabel {
public:
    MiddleElidedLabel(const ThemeStore& theme, FontRole role, Token colour, QString text, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString full_;
};

}  // namespace kelvo::app
