#pragma once
// One reply drawn as its blocks, 8 points apart: headings in the headline
// font, paragraphs in body, bullet items with a "•" in textTertiary and
// lines hanging under their own text, tables as a grid (12 points between
// columns, 4 between rows, a divider under the header row) inset 8 points on
// a neutralSoft rounded rectangle. The text is parsed once per change, and
// only the blocks from the first one that changed are drawn anew (a reply
// that grows keeps its finished blocks); a new theme draws them all in its
// colours.

#include <QWidget>

#include <functional>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/sidekick/markdown_blocks.h"
#include "KelvoMacApp/theme/theme_store.h"

class QVBoxLayout;

namespace kelvo::app {

class MarkdownView : public QWidget {
public:
    // `open` gets a link's address when the person clicks it.
    MarkdownView(const ThemeStore& theme, std::function<void(const QString&)> open, QWidget* parent = nullptr);
    // Draws `text`; the same text again changes nothing.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    const QList<MarkdownBlock>& blocks() const { return blocks_; }

private:
    struct Looks;
    Looks looks() const;
    // Draws the blocks from `first` on, anew.
    void rebuild(qsizetype first);
    QWidget* makeBlock(const MarkdownBlock& block, const Looks& looks);
    QWidget* makeTable(const QList<QStringList>& rows, const Looks& looks);

    const ThemeStore& theme_;
    std::function<void(const QString&)> open_;
    Observer observer_;
    QVBoxLayout* column_ = nullptr;
    QString text_;
    QList<MarkdownBlock> blocks_;
};

}  // namespace kelvo::app
