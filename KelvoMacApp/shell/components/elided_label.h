#pragma once
// One line of text that takes the width its row gives it and, when that is
// too narrow, is cut with "…" (in the middle for a path, at the end for a
// sentence); its accessible name stays the whole text.

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class ElidedLabel : public ThemedLabel {
public:
    ElidedLabel(const ThemeStore& theme, FontRole role, Token colour, QString text, QWidget* parent = nullptr,
                Qt::TextElideMode mode = Qt::ElideMiddle);

    void setFullText(QString text);
    const QString& fullText() const { return full_; }
    // The whole text's width, so a row that grows gives it back its room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
    Qt::TextElideMode mode_;
};

}  // namespace kelvo::app
