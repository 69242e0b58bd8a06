#pragma once
// An assistant's reply read as a column of blocks: headings, paragraphs,
// bullet items and tables, from a small line-oriented subset of Markdown.
// Inline syntax inside each block is left to `appendInlineMarkdown`.

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvo::app {

struct MarkdownBlock {
    enum class Kind { heading, paragraph, bullet, table };

    Kind kind = Kind::paragraph;
    QString text = {};          // heading, paragraph and bullet
    QList<QStringList> rows = {};  // table: the first row is the header

    bool operator==(const MarkdownBlock&) const = default;
};

// A table holds at most this many cells: every cell is a widget while the
// table is on screen.
inline constexpr qsizetype kTableCellLimit = 400;

// The blocks of `text`, top to bottom. Blank lines are the only paragraph
// breaks; heading levels and list numbers are not kept; a table's separator
// lines are dropped. The rows of a table past kTableCellLimit cells are
// paragraphs of their own, each the row's line as written.
QList<MarkdownBlock> markdownBlocks(const QString& text);

}  // namespace kelvo::app
