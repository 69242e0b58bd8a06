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

// One stretch of `text` in one format.
struct InlineRun {
    QString text;
    QTextCharFormat format;
};

// The runs of `text` in order, its leading and trailing blanks as written;
// none when the parser rejects it (the caller shows it plain).
std::optional<std::vector<InlineRun>> inlineRuns(const QString& text, const InlineMarkdownLook& look);

void appendInlineMarkdown(QTextCursor& cursor, const QString& text, const InlineMarkdownLook& look);

// Whether a link to `target` may be shown as one.
bool isFollowableLink(const QString& target);

}  // namespace kelvo::app
