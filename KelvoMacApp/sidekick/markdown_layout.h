#pragma once
// One block's text written once into a document of its own and laid out once
// per width: the same layout measures the block and paints it, so a block
// coming into view lays out nothing. Writing new text, or asking at another
// width, lays it out again.

#include <QSize>
#include <QString>
#include <QTextDocument>

#include <optional>

#include "KelvoMacApp/sidekick/inline_markdown.h"

namespace kelvo::app {

class MarkdownLayout {
public:
    MarkdownLayout(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look);
    MarkdownLayout(const MarkdownLayout&) = delete;
    MarkdownLayout& operator=(const MarkdownLayout&) = delete;

    // Writes `text` (read into `runs`) in place of what it holds.
    void write(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look);
    // The text's height wrapped at `width`, the document left laid out there.
    int height(int width);
    // The unwrapped text's size, found once per text.
    QSize natural();
    // The width it is laid out at; -1 when not laid out since the last change.
    int width() const { return width_; }
    QTextDocument& document() { return document_; }
    const QTextDocument& document() const { return document_; }

private:
    QTextDocument document_;
    int width_ = -1;
    int height_ = 0;
    std::optional<QSize> natural_;
};

}  // namespace kelvo::app
