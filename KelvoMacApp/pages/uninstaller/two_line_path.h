#pragma once
// A path in at most two lines of its width, cut in the middle when longer;
// its accessible name stays the whole path.

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class TwoLinePath : public ThemedLabel {
public:
    TwoLinePath(const ThemeStore& theme, FontRole role, Token colour, QString path, QWidget* parent = nullptr);

    // The text shown at `width`: the path (or its middle-cut form) broken
    // into at most two lines.
    QString shownAt(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString full_;
};

}  // namespace kelvo::app
