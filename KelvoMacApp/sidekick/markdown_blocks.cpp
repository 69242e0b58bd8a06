/*
 * Splits a text at its newlines and feeds the lines one by one to a parser that turns them into
 * blocks. The lines of an open paragraph or the rows of an open table are held back until a line
 * of another kind closes them, so blocks come out in the text's order. The two are never open
 * together, since a line that adds to one first flushes the other. finish() comes last: it closes
 * what is still open and moves the blocks out.
 */
#include "KelvoMacApp/sidekick/markdown_blocks.h"

#include <unicode/uchar.h>

namespace kelvo::app {

namespace {
// A tab is a control character to Unicode, so the category test alone would miss it; a no-break
// space does pass that test.
bool isBlank(char32_t c) { return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR; }

// The code point that starts at `at`, and the one that ends at `end`.
char32_t pointAt(QStringView text, qsizetype at) {
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}
// `end` must be at least 1. A lone surrogate comes back as its own unit of width 1, so loops over
// a broken string still move on.
char32_t pointBefore(QStringView text, qsizetype end) {
    if (text[end - 1].isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
    return text[end - 1].unicode();
}
qsizetype width(char32_t c) { return QChar::requiresSurrogates(c) ? 2 : 1; }

// Trims spaces and tabs; other control characters stay.
QString trimmed(const QString& line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(pointAt(line, start))) start += width(pointAt(line, start));
    while (end > start && isBlank(pointBefore(line, end))) end -= width(pointBefore(line, end));
    return line.mid(start, end - start);
}

// Wider than the digits 0 to 9: "½" and "Ⅳ" have a numeric type too.
bool isNumberCharacter(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

// For "12. text": where the item's text starts; else -1.
qsizetype numberedItemText(const QString& line) {
    qsizetype dot = line.indexOf(u'.');
    // For "12. text" the dot is at 2 and the text starts at 4. "1.5" fails on the missing space,
    // ".5" on the dot at 0.
    if (dot <= 0 || dot + 1 >= line.size() || line[dot + 1] != u' ') return -1;
    for (qsizetype at = 0; at < dot; at += width(pointAt(line, at)))
        if (!isNumberCharacter(pointAt(line, at))) return -1;
    return dot + 2;
}

QStringList tableCells(const QString& line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line[start] == u'|') ++start;
    while (end > start && line[end - 1] == u'|') --end;
    QStringList cells;
    for (const QString& piece : line.mid(start, end - start).split(u'|')) cells.append(trimmed(piece));
    return cells;
}

// Empty cells pass as well, so a row of bare bars counts as a separator.
bool isSeparatorRow(const QStringList& cells) {
    for (const QString& cell : cells)
        for (QChar c : cell)
            if (c != u'-' && c != u':' && c != u' ') return false;
    return true;
}

class BlockParser {
public:
    void line(const QString& raw) {
        QString line = trimmed(raw);
        if (line.startsWith(u'|')) {
            flushParagraph();
            QStringList cells = tableCells(line);
            if (isSeparatorRow(cells)) return;
            // Whole rows only: with 3 columns, 133 rows make 399 cells and the next would make
            // 402, so it becomes text.
            if (!tableFull_ && tableCells_ + cells.size() <= kTableCellLimit) {
                tableCells_ += cells.size();
                tableRows_.append(cells);
                return;
            }
            // The table stands as far as it goes; each further row is text.
            if (!tableFull_) {
                flushTable();
                // Set after flushTable(), which clears it.
                tableFull_ = true;
            }
            blocks_.append({.kind = MarkdownBlock::Kind::paragraph, .text = line});
            return;
        }
        // A blank line ends a table too, so the next row starts a new one with a fresh cell count.
        flushTable();
        if (line.isEmpty()) {
            flushParagraph();
        } else if (line.startsWith(u'#')) {
            flushParagraph();
            qsizetype marks = 0;
            while (marks < line.size() && line[marks] == u'#') ++marks;
            // No space is needed after the marks: "#tag" is a heading, and "##" alone is one with
            // empty text.
            blocks_.append({.kind = MarkdownBlock::Kind::heading, .text = trimmed(line.mid(marks))});
        } else if (line.startsWith(u"- ") || line.startsWith(u"* ")) {
            flushParagraph();
            blocks_.append({.kind = MarkdownBlock::Kind::bullet, .text = line.mid(2)});
        } else if (qsizetype text = numberedItemText(line); text >= 0) {
            flushParagraph();
            blocks_.append({.kind = MarkdownBlock::Kind::bullet, .text = line.mid(text)});
        } else {
            paragraphLines_.append(line);
        }
    }

    QList<MarkdownBlock> finish() {
        flushParagraph();
        flushTable();
        return std::move(blocks_);
    }

private:
    void flushParagraph() {
        if (paragraphLines_.isEmpty()) return;
        blocks_.append({.kind = MarkdownBlock::Kind::paragraph, .text = paragraphLines_.join(u' ')});
        paragraphLines_.clear();
    }
    void flushTable() {
        // Cleared even with no rows held: a full table's rows are already out, and the next table
        // must not start full.
        tableFull_ = false;
        tableCells_ = 0;
        if (tableRows_.isEmpty()) return;
        blocks_.append({.kind = MarkdownBlock::Kind::table, .rows = std::move(tableRows_)});
        tableRows_.clear();
    }

    QList<MarkdownBlock> blocks_;
    QStringList paragraphLines_;
    QList<QStringList> tableRows_;
    qsizetype tableCells_ = 0;  // in tableRows_
    bool tableFull_ = false;    // the current table's further rows are text
};
}  // namespace

QList<MarkdownBlock> markdownBlocks(const QString& text) {
    BlockParser parser;
    for (const QString& line : text.split(u'\n')) parser.line(line);
    return parser.finish();
}

}  // namespace kelvo::app
