#pragma once
// A text shown in full in the inspector's width (a path, a file name):
// wrapped at word boundaries or, for a long run without one, anywhere, and
// selectable so it can be copied exactly as it is (no inserted break
// characters). Reports its height for a width, so a narrow panel makes it
// taller instead of cutting it. With a line limit, the last line allowed ends
// in "…". Plain text only.

#include <QTextEdit>

#include <optional>
#include <utility>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class WrappingText : public QTextEdit {
public:
    // `maxLines` 0: as many lines as the text needs.
    WrappingText(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent = nullptr,
                 int maxLines = 0);

    const QString& text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text as shown at `width`: whole, or cut to the line limit.
    QString shownAt(int width) const;
    void restyle();

    const ThemeStore& theme_;
    Token colour_;
    QString text_;
    int maxLines_;
    // The last width asked of heightForWidth and its answer: a layout pass
    // asks the same width several times, and each answer lays the text out.
    mutable std::optional<std::pair<int, int>> measured_;
    Observer observer_;
};

}  // namespace kelvo::app
