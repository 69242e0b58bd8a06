#pragma once
// One reply drawn as its blocks, 8 points apart: headings in the headline
// font, paragraphs in body, bullet items with a "•" in textTertiary and
// lines hanging under their own text, tables as a grid (12 points between
// columns, 4 between rows, a divider under the header row) inset 8 points on
// a neutralSoft rounded rectangle. The text is parsed once per change, and
// only the blocks from the first one that changed are drawn anew (a reply
// that grows keeps its finished blocks, and its growing block is written in
// place); a new theme draws them all in its colours.
//
// Each text block is laid out once per width in a MarkdownLayout that both
// measures it and paints it (through a MarkdownText, which makes a real
// selectable text only when pressed or focused); bullets are painted here.
// Inside the transcript a reply is given the band of itself the view can
// reach: only the blocks in it are widgets (tables too, each at most
// kTableCellLimit cells), the others stand as the height of their layout, so
// a long reply costs what is on screen. Without a
// band every block is a widget. A long reply's blocks are measured across
// threads; only the blocks that come near are laid out again to be painted.

#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/sidekick/banded.h"
#include "KelvoMacApp/sidekick/inline_markdown.h"
#include "KelvoMacApp/sidekick/markdown_layout.h"
#include "KelvoMacApp/sidekick/markdown_blocks.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class MarkdownView : public QWidget, public Banded {
public:
    // `open` gets a link's address when the person clicks it; a long
    // reply's blocks are measured with help from `pool` (the app's).
    MarkdownView(const ThemeStore& theme, QThreadPool& pool, std::function<void(const QString&)> open,
                 QWidget* parent = nullptr);
    ~MarkdownView() override;
    // Draws `text`; the same text again changes nothing.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    const QList<MarkdownBlock>& blocks() const { return blocks_; }

    void setBand(int top, int bottom) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Looks;
    struct Item {
        QWidget* widget = nullptr;
        InlineRuns runs = {};  // a text block's text, read once
        std::shared_ptr<MarkdownLayout> layout = {};  // a text block's, made when first measured
        int height = -1;       // at width_, -1 when not measured
        int top = 0;
    };
    // The theme's looks, read once until the theme changes.
    const Looks& looks() const;
    void readLooks() const;
    // A text block's layout, made at the first asking; the width its text wraps at.
    MarkdownLayout& layoutOf(std::size_t index) const;
    int textWidth(std::size_t index, int width) const;
    // Where a bullet stands beside a block whose top is `top`.
    QRect bulletBox(int top) const;
    // Drops the blocks from `first` on; the next placing makes them anew.
    void dropFrom(qsizetype first);
    void rebuild();
    // Measures every block at `width`, makes the widgets the band reaches and
    // places them.
    void place(int width);
    int measure(std::size_t index, int width) const;
    // Measures every text block not yet measured at `width`, a long reply's
    // across threads.
    void measureText(int width) const;
    QWidget* makeBlock(std::size_t index);
    QWidget* makeTable(const QList<QStringList>& rows, const Looks& looks);

    const ThemeStore& theme_;
    QThreadPool& pool_;
    std::function<void(const QString&)> open_;
    Observer observer_;
    QString text_;
    QList<MarkdownBlock> blocks_;
    mutable std::vector<Item> items_;
    mutable std::unique_ptr<Looks> looks_;
    mutable int width_ = -1;
    std::optional<std::pair<int, int>> band_;
    bool placing_ = false;
    bool sized_ = false;  // given a size by its holder at least once
};

}  // namespace kelvo::app
