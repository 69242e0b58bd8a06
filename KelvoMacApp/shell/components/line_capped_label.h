#pragma once
// A row's detail: a plain text wrapped to the width its row gives it, at most
// `maxLines` lines, the last one cut with "…" when more would be needed. Its
// accessible name stays the whole text.

#include <optional>
#include <utility>

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class LineCappedLabel : public ThemedLabel {
public:
    LineCappedLabel(const ThemeStore& theme, FontRole font, Token colour, QString text, int maxLines,
                    QWidget* parent = nullptr);

    const QString& fullText() const { return full_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text as shown at `width`: its lines, one below the other.
    QString shownAt(int width) const;
    void recut();

    QString full_;
    int maxLines_;
    // The last width asked of heightForWidth and its answer: a layout pass
    // asks the same width several times, and each answer lays the text out.
    mutable std::optional<std::pair<int, int>> measured_;
};

}  // namespace kelvo::app
