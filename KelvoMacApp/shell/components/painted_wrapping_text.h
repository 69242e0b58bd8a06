#pragma once
// A WrappingText that costs no text widget until it is used: it paints its
// text wrapped as WrappingText lays it out (at word boundaries, or anywhere in
// a long run without one) and reports the same height for a width. The first
// press or focus makes the real WrappingText over it, which then takes the
// person's selection and copying. Screen readers read the text as a static
// text's name until then, the text view's after. Plain text only; no line limit.

#include <QTextLayout>

#include <optional>
#include <utility>

#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class WrappingText;

class PaintedWrappingText : public PaintedWidget {
public:
    PaintedWrappingText(const ThemeStore& theme, FontRole font, Token colour, const QString& text = {},
                        QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // A new text: painted again; a selectable text made for the old one goes.
    void setText(const QString& text);
    // The selectable text made at the first press or focus; null until then.
    WrappingText* selectable() const { return selectable_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The text laid out at `width`, kept until the text or the width changes.
    const QTextLayout& laidOut(int width) const;
    WrappingText* makeSelectable();
    // Hands a press, move or release to the selectable text, which has none
    // of its own while this widget holds the mouse.
    void forward(QMouseEvent* event);

    FontRole font_;
    Token colour_;
    QString text_;
    mutable QTextLayout layout_;
    mutable std::optional<std::pair<int, int>> laidOutAt_;  // width, height
    WrappingText* selectable_ = nullptr;
};

}  // namespace kelvo::app
