// Replies read as blocks, and the inline styling inside a block: what the
// parser makes of each kind of line, and what the inline writer lets become a
// link.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "KelvoMacApp/sidekick/inline_markdown.h"
#include "KelvoMacApp/sidekick/markdown_blocks.h"

namespace kelvo::app {
namespace {

using Kind = MarkdownBlock::Kind;

// These four builders name the one payload their kind carries, text or rows, and leave the other
// fields at their defaults, so the expected blocks below read like the parser's answer.
MarkdownBlock heading(QString text) { return {.kind = Kind::heading, .text = std::move(text)}; }
MarkdownBlock paragraph(QString text) { return {.kind = Kind::paragraph, .text = std::move(text)}; }
MarkdownBlock bullet(QString text) { return {.kind = Kind::bullet, .text = std::move(text)}; }
MarkdownBlock table(QList<QStringList> rows) { return {.kind = Kind::table, .rows = std::move(rows)}; }

// One input and the blocks expected of it; `what` is printed on a mismatch, as the input alone may
// be blank or hard to read.
struct BlockCase {
    const char* what;
    QString text;
    QList<MarkdownBlock> blocks;
};

TEST(MarkdownBlocks, ReadsEachKindOfLine) {
    // The near misses fix where a mark stops being a mark. A bullet needs a space after its dash,
    // star or "12.", so "-word", "1.5 percent" and "12." stay text. Just one space is consumed: "-
    // word" gives " word". Numbered items become plain bullets and lose their number. In tables
    // the outer pipes go, inner empty cells stay, and a row holding nothing but dashes or blanks
    // is dropped wherever it stands, even before the header.
    const BlockCase cases[] = {
        {"empty", "", {}},
        {"blank lines only", " \n\t\n", {}},
        {"two lines join", "one\ntwo", {paragraph("one two")}},
        {"a blank line parts them", "one\n\ntwo", {paragraph("one"), paragraph("two")}},
        {"lines are trimmed", "  one \t\n\u00a0two", {paragraph("one two")}},
        {"heading drops its marks", "## Word", {heading("Word")}},
        {"a lone mark", "#", {heading("")}},
        {"mark then word", "#Word", {heading("Word")}},
        {"dash bullet", "- word", {bullet("word")}},
        {"star bullet", "* word", {bullet("word")}},
        {"dash word is text", "-word", {paragraph("-word")}},
        {"lone dash is text", "-", {paragraph("-")}},
        {"lone star is text", "*", {paragraph("*")}},
        {"second space kept", "-  word", {bullet(" word")}},
        {"indented bullet", "    - word", {bullet("word")}},
        {"numbered item", "12. word", {bullet("word")}},
        {"other number characters", "\u0663. word", {bullet("word")}},
        {"a decimal", "1.5 percent", {paragraph("1.5 percent")}},
        {"a parenthesis", "1) word", {paragraph("1) word")}},
        {"a letter first", "a1. word", {paragraph("a1. word")}},
        {"a dot at the end", "12.", {paragraph("12.")}},
        {"text after a bullet", "- item\nmore", {bullet("item"), paragraph("more")}},
        {"a table", "| a | b |\n|---|:-:|\n| 1 | 2 |", {table({{"a", "b"}, {"1", "2"}})}},
        {"separator first", "|---|---|\n| a | b |\n| 1 | 2 |", {table({{"a", "b"}, {"1", "2"}})}},
        {"inner empty cells stay", "|a||b|", {table({{"a", "", "b"}})}},
        {"dash and empty rows dropped", "| a |\n| - |\n|  |\n||", {table({{"a"}})}},
        {"ragged rows", "| a | b |\n| 1 |", {table({{"a", "b"}, {"1"}})}},
        {"a table ends a paragraph", "text\n| a |", {paragraph("text"), table({{"a"}})}},
        {"text ends a table", "| a |\ntext", {table({{"a"}}), paragraph("text")}},
        {"two tables", "| a |\nmid\n| b |", {table({{"a"}}), paragraph("mid"), table({{"b"}})}},
    };
    for (const BlockCase& c : cases) EXPECT_EQ(markdownBlocks(c.text), c.blocks) << c.what;
}

TEST(MarkdownBlocks, ATablePastItsCellLimitGoesOnAsText) {
    // Every row of a table was a widget's worth of cells: 20,000 rows held the
    // window for two minutes.
    const qsizetype fit = kTableCellLimit / 2;
    // The rows are two cells wide, so `fit` rows fill the limit and the header takes one of them.
    // With a limit of 10, `fit` would be 5: the header and rows 1 to 4 make the table, and rows 5
    // and 6 are left over.
    QString text = "| h | h |\n|---|---|\n";
    for (qsizetype row = 1; row < fit + 2; ++row) text += QString("| %1 | x |\n").arg(row);
    // The leftover part also holds a separator, a line of text and a second table, to show how
    // reading goes on once the limit is passed.
    text += "|---|---|\nafter\n| new | table |";
    QList<QStringList> rows{{"h", "h"}};
    for (qsizetype row = 1; row < fit; ++row) rows.append({QString::number(row), "x"});
    // The two leftover rows stay separate paragraphs instead of joining as ordinary lines would,
    // the separator yields nothing, and the table after the text starts with a fresh cell count.
    const QList<MarkdownBlock> expected{table(rows), paragraph(QString("| %1 | x |").arg(fit)),
                                        paragraph(QString("| %1 | x |").arg(fit + 1)), paragraph("after"),
                                        table({{"new", "table"}})};
    EXPECT_EQ(markdownBlocks(text), expected);

    // A first row past the limit makes no table at all.
    QString wide = "|" + QString("c|").repeated(kTableCellLimit + 1);
    // The row holds one cell more than the limit, and it comes back whole, pipes included.
    EXPECT_EQ(markdownBlocks(wide), QList<MarkdownBlock>{paragraph(wide)});
}

// Writes `text` into a fresh document and answers the fragments of its one block.
std::vector<QTextFragment> written(QTextDocument& document, const QString& text) {
    // The document belongs to the caller because fragments read their text and format from it; one
    // local to this function would leave them dangling.
    QTextCursor cursor(&document);
    appendInlineMarkdown(cursor, text, {.monoFamily = "DejaVu Sans Mono", .link = Qt::blue});
    std::vector<QTextFragment> fragments;
    // Walks the first block alone, so text that ended up in a later block would be missing from
    // the answer.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) fragments.push_back(it.fragment());
    return fragments;
}

TEST(InlineMarkdown, StylesRunsAndKeepsTheRestAsWritten) {
    QTextDocument document;
    auto runs = written(document, "plain **bold** *it* `code` ~~gone~~");
    EXPECT_EQ(document.toPlainText(), "plain bold it code gone");
    // The plain text between styled runs counts too: "plain ", "bold", " ", "it", " ", "code", "
    // ", "gone". That puts the styled ones at odd indexes, and the ASSERT guards the indexing
    // below.
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[1].text(), "bold");
    EXPECT_EQ(runs[1].charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(runs[3].charFormat().fontItalic());
    EXPECT_EQ(runs[5].charFormat().fontFamilies().toStringList(), QStringList{"DejaVu Sans Mono"});
    EXPECT_TRUE(runs[7].charFormat().fontStrikeOut());

    // Block marks must come through untouched here, since a block's text is no longer meant to be
    // read for headings, quotes or lists. Entities are still decoded, "&#65;" to "A", while raw
    // tags stay visible as typed, and an image leaves its alt text alone.
    const std::pair<QString, QString> asWritten[] = {
        {"  two  spaces  ", "  two  spaces  "},
        {"# not a heading", "# not a heading"},
        {"> not a quote", "> not a quote"},
        {"1. not a list", "1. not a list"},
        {"+ not a list", "+ not a list"},
        {"---", "---"},
        {"```", "```"},
        {"[a]: /defined", "[a]: /defined"},
        {"<b>raw</b> &amp; &#65;", "<b>raw</b> & A"},
        {"![alt text](https://example.com/x.png)", "alt text"},
    };
    for (const auto& [text, shown] : asWritten) {
        // A fresh document for each case keeps the text of earlier cases out of toPlainText().
        QTextDocument each;
        written(each, text);
        EXPECT_EQ(each.toPlainText(), shown) << text.toStdString();
    }
}

TEST(InlineMarkdown, OnlyWebAndMailTargetsBecomeLinks) {
    // Both ways of writing a link are tried, brackets and angle brackets, so neither can let
    // through a scheme that the other stops.
    const std::pair<QString, bool> targets[] = {
        {"[x](https://example.com)", true}, {"[x](http://example.com/a?b=c)", true},
        {"[x](mailto:me@example.com)", true}, {"<https://example.com>", true},
        {"[x](file:///etc/passwd)", false},  {"[x](data:text/html,hi)", false},
        {"[x](x-kelvo://run)", false},       {"[x](javascript:alert(1))", false},
        {"[x](/relative)", false},           {"<file:///etc/passwd>", false},
    };
    for (const auto& [text, links] : targets) {
        QTextDocument document;
        auto runs = written(document, text);
        bool anchored = false;
        // One anchored run is enough to count as a link, whatever the other runs of the text hold.
        for (const QTextFragment& run : runs) anchored = anchored || run.charFormat().isAnchor();
        EXPECT_EQ(anchored, links) << text.toStdString();
    }
}

// A reply's blocks are read in one pass of the parser: each must come out as
// it would alone, whatever its neighbours hold.
TEST(InlineMarkdown, TextsReadTogetherReadAsEachAlone) {
    // Neighbours are chosen to interfere if they were parsed as one text: the "**" opened in the
    // first could close in the second, the "```" could swallow "fenced?", and "*open" could pair
    // with "close*". Blank texts and one with a carriage return check that the split back into
    // texts does not slip by one.
    const QStringList texts{"plain **bold", "still* not bold**", "[a]: https://example.com/defined", "[a] refers",
                            "```", "fenced?", "# not a heading", "  two  spaces  ", "", "   ", "a\rb",
                            "*open", "close*", "[site](https://kelvo.app) and [x](file:///etc/passwd)", "1. not a list",
                            "<b>raw</b> &amp; &#65;", "`code ~~span~~`"};
    std::vector<InlineRuns> together = inlineRunsOfEach(texts);
    // One result per text, in the same order, is what lets the loop compare by index; a lost entry
    // would also make the indexing run past the end.
    ASSERT_EQ(together.size(), std::size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        InlineRuns alone = inlineRuns(texts[i]);
        // A text may have no runs to give, and then both ways of reading must agree on that before
        // either result is dereferenced.
        ASSERT_EQ(together[std::size_t(i)].has_value(), alone.has_value()) << texts[i].toStdString();
        if (!alone) continue;
        ASSERT_EQ(together[std::size_t(i)]->size(), alone->size()) << texts[i].toStdString();
        for (std::size_t r = 0; r < alone->size(); ++r) {
            EXPECT_EQ((*together[std::size_t(i)])[r].text, (*alone)[r].text) << texts[i].toStdString();
            EXPECT_TRUE((*together[std::size_t(i)])[r].style == (*alone)[r].style) << texts[i].toStdString();
        }
    }
    // Index 3 is "[a] refers", which comes right after the text that defines [a], so its brackets
    // must still be there.
    EXPECT_EQ((*together[3])[0].text, "[a] refers") << "a definition in one block never resolves another";
}

}  // namespace
}  // namespace kelvo::app
