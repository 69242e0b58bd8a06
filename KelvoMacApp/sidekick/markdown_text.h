#pragma once
// One block's text of a reply, painted from its MarkdownLayout (shared with
// the reply, which measured the block with it): wrapping to the width it is
// given and as tall as its lines. Nothing is read as HTML; only web and mail
// addresses are ever links, each also standing as its own MarkdownLink over
// its words for screen readers. A painted text costs no text widget: the
// first press or focus makes the real selectable text over it (a
// QTextBrowser on a document written from the same runs), which then takes
// the person's selection, copying and link clicks, a click handing the
// address to `open`.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "KelvoMacApp/sidekick/inline_markdown.h"
#include "KelvoMacApp/sidekick/markdown_layout.h"
#include "KelvoMacApp/theme/theme_store.h"

class QTextBrowser;

namespace kelvo::app {

class MarkdownText : public QWidget {
public:
    // A text of its own (a table's cell).
    MarkdownText(const ThemeStore& theme, const QString& text, const InlineMarkdownLook& look,
                 std::function<void(const QString&)> open, QWidget* parent = nullptr);
    // Painting `layout`, which its reply keeps and measures with.
    MarkdownText(const ThemeStore& theme, std::shared_ptr<MarkdownLayout> layout,
                 std::function<void(const QString&)> open, QWidget* parent = nullptr);
    // The layout was written anew (a reply's last block growing).
    void layoutWritten();

    QString toPlainText() const;
    const MarkdownLayout& layout() const { return *layout_; }
    // The selectable text made at the first press or focus; null until then.
    QTextBrowser* selectable() const { return selectable_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Link {
        int from, to;  // document positions of its text
        QWidget* object;
    };
    void makeLinks();
    void placeLinks();
    QTextBrowser* makeSelectable();
    // Hands a press, move or release to the selectable text, which has none
    // of its own while this widget holds the mouse.
    void forward(QMouseEvent* event);

    const ThemeStore& theme_;
    std::function<void(const QString&)> open_;
    std::shared_ptr<MarkdownLayout> layout_;
    std::vector<Link> links_;
    QTextBrowser* selectable_ = nullptr;
};

}  // namespace kelvo::app
