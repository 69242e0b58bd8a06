#pragma once
// One block's text laid out once per width, lines placed as a text document
// places them: the same layout measures the block and paints it, so a block
// coming into view lays out nothing. Writing new text, or asking at another
// width, lays it out again. The selectable text made over a painted block
// gets a document written from the same runs, which lays out line for line
// the same.

#include <QList>
#include <QSize>
#include <QString>
#include <QTextLayout>

#include <optional>

#include "KelvoMacApp/sidekick/inline_markdown.h"

class QObject;
class QPainter;
class QTextDocument;

namespace kelvo::app {

class MarkdownLayout {
public:
    MarkdownLayout(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look);
    MarkdownLayout(const MarkdownLayout&) = delete;
    MarkdownLayout& operator=(const MarkdownLayout&) = delete;

    // Writes `text` (read into `runs`) in place of what it holds.
    void write(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look);
    // The text's height wrapped at `width`, the lines left laid out there.
    int height(int width);
    // The unwrapped text's size, found once per text.
    QSize natural();
    // The width it is laid out at; -1 when not laid out since the last change.
    int width() const { return width_; }

    // The shown characters, line breaks as "\n", as a text document gives them.
    QString plainText() const;
    const QList<QTextLayout::FormatRange>& formats() const { return formats_; }

    // These read the lines as last laid out (by height()).
    void draw(QPainter& painter, const QRect& clip) const;
    // The link address under `point`, or empty.
    QString anchorAt(QPointF point) const;
    // The box of the characters [from, to), across lines.
    QRect box(int from, int to) const;
    // The character under `point`, or -1.
    int positionAt(QPointF point) const;

    // A document holding the same characters in the same looks.
    QTextDocument* document(QObject* parent) const;

private:
    QString text_;
    InlineRuns runs_;
    InlineMarkdownLook look_;
    QTextLayout layout_;
    QList<QTextLayout::FormatRange> formats_;
    int width_ = -1;
    int height_ = 0;
    std::optional<QSize> natural_;
};

}  // namespace kelvo::app
