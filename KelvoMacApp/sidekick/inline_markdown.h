#pragma once
// The inline Markdown of one block's text (emphasis, strong, code spans,
// strikethrough, links) written as styled runs at a text cursor. Block syntax
// is never read here, whitespace stays as written, and raw HTML shows as the
// characters it is. Replies come from models fed tool results that may carry
// text planted in file names, so only http, https and mailto targets become
// links, an image shows its alt text and nothing is ever loaded. Text the
// parser rejects goes in as plain characters.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>
#include <vector>

namespace kelvo::app {

struct InlineMarkdownLook {
    QTextCharFormat base = {};     // the block's font and colour
    QString monoFamily = {};       // code spans
    QColor link = {};              // link text
};

// How a stretch of text is styled, whatever the block's look.
struct InlineStyle {
    bool italic = false, bold = false, code = false, struck = false;
    QString link = {};  // a followable address, or empty

    bool operator==(const InlineStyle&) const = default;
};

// One stretch of a text in one style.
struct InlineRun {
    QString text;
    InlineStyle style;
};
// A text's runs in order, its leading and trailing blanks as written; none
// when the parser rejects it (it is shown plain).
using InlineRuns = std::optional<std::vector<InlineRun>>;

InlineRuns inlineRuns(const QString& text);
// The runs of each of `texts`, read in one pass of the parser (a reply's
// blocks), each as inlineRuns would read it alone.
std::vector<InlineRuns> inlineRunsOfEach(const QStringList& texts);

// The look of a run in `style` within a block in `look`.
QTextCharFormat inlineFormat(const InlineStyle& style, const InlineMarkdownLook& look);

// Writes `text` as `runs` (or plain, when none) in `look`.
void writeInlineRuns(QTextCursor& cursor, const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look);

void appendInlineMarkdown(QTextCursor& cursor, const QString& text, const InlineMarkdownLook& look);

// Whether a link to `target` may be shown as one.
bool isFollowableLink(const QString& target);

}  // namespace kelvo::app
