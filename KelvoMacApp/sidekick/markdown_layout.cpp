/*
 * Turns styled runs into a single QTextLayout and breaks it into lines on demand. write() sets the
 * characters and formats and drops the cached sizes; height() then lays the lines out at a width,
 * and drawing, hit tests and link boxes read those lines. natural() uses the same layout
 * unwrapped, so height() must run again before anything reads wrapped lines. document() starts
 * over from the stored text, runs and look.
 */
#include "KelvoMacApp/sidekick/markdown_layout.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace kelvo::app {

namespace {

// A document starts a new block at each of these; one layout breaks the line there instead.
bool breaksBlock(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

// Lays `layout` out as a text document would, at `width` (unwrapped when
// negative); its height.
double layOut(QTextLayout& layout, double width) {
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The font's leading counts in the height; without this the lines could sit closer than a
        // document's.
        line.setLeadingIncluded(true);
        if (width >= 0) line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

MarkdownLayout::MarkdownLayout(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look) {
    write(text, runs, look);
}

void MarkdownLayout::write(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look) {
    text_ = text;
    runs_ = runs;
    look_ = look;
    formats_.clear();
    QString shown;
    if (!runs) {
        shown = text;
        formats_.append({0, int(text.size()), look.base});
    } else {
        // A reply uses a handful of styles: each format is made once.
        std::vector<std::pair<InlineStyle, QTextCharFormat>> made;
        for (const InlineRun& run : *runs) {
            auto found = std::find_if(made.begin(), made.end(), [&](const auto& each) { return each.first == run.style; });
            if (found == made.end()) found = made.insert(made.end(), {run.style, inlineFormat(run.style, look)});
            // The start is taken before the run's text is added, so the ranges follow on without
            // gaps: "see " and "docs" become 0 to 4 and 4 to 8.
            formats_.append({int(shown.size()), int(run.text.size()), found->second});
            shown += run.text;
        }
    }
    // One character for one, so the ranges just built still fit.
    for (QChar& c : shown)
        if (breaksBlock(c)) c = QChar::LineSeparator;
    layout_.setText(shown);
    layout_.setFont(look.base.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout_.setTextOption(option);
    layout_.setFormats(formats_);
    // height() asks for 1 or more, so -1 matches no width and forces a new layout.
    width_ = -1;
    natural_.reset();
}

int MarkdownLayout::height(int width) {
    width = std::max(1, width);
    if (width != width_) {
        height_ = int(std::ceil(layOut(layout_, width)));
        width_ = width;
    }
    return height_;
}

QSize MarkdownLayout::natural() {
    if (!natural_) {
        double height = layOut(layout_, -1);
        double widest = 0;
        for (int i = 0; i < layout_.lineCount(); ++i) widest = std::max(widest, layout_.lineAt(i).naturalTextWidth());
        natural_ = QSize(int(std::ceil(widest)), int(std::ceil(height)));
        // The lines are now unwrapped, so the next height() lays out again even at the width it
        // last had.
        width_ = -1;
    }
    return *natural_;
}

QString MarkdownLayout::plainText() const {
    // Each swap below keeps the length, so positions in formats() also index this text.
    QString plain = layout_.text();
    for (QChar& c : plain)
        if (c == QChar::LineSeparator) c = u'\n';
        else if (c == QChar::Nbsp) c = u' ';
    return plain;
}

void MarkdownLayout::draw(QPainter& painter, const QRect& clip) const { layout_.draw(&painter, QPointF(0, 0), {}, clip); }

int MarkdownLayout::positionAt(QPointF point) const {
    for (int i = 0; i < layout_.lineCount(); ++i) {
        QTextLine line = layout_.lineAt(i);
        if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
        if (point.x() < line.x() || point.x() > line.x() + line.naturalTextWidth()) return -1;
        int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        // The position at a line's end belongs to the next line, not to a character under the
        // point.
        return position < line.textStart() + line.textLength() ? position : -1;
    }
    return -1;
}

QString MarkdownLayout::anchorAt(QPointF point) const {
    int position = positionAt(point);
    if (position < 0) return {};
    for (const QTextLayout::FormatRange& range : formats_)
        if (position >= range.start && position < range.start + range.length && range.format.isAnchor())
            return range.format.anchorHref();
    return {};
}

QRect MarkdownLayout::box(int from, int to) const {
    // Characters 8 to 15 over lines of 10 take 8 to 10 from the first line and 10 to 15 from the
    // second; the box spans both. With no characters in range it stays empty.
    QRectF box;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        QTextLine line = layout_.lineAt(i);
        int a = std::max(from, line.textStart()), b = std::min(to, line.textStart() + line.textLength());
        if (a >= b) continue;
        double left = line.cursorToX(a), right = line.cursorToX(b);
        // In right-to-left text x falls as the position rises, hence the smaller edge and the
        // absolute width.
        box |= QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height());
    }
    return box.toAlignedRect();
}

QTextDocument* MarkdownLayout::document(QObject* parent) const {
    auto* document = new QTextDocument(parent);
    // Any margin would shift the document's lines off the painted ones.
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(look_.base.font());
    QTextCursor cursor(document);
    cursor.setCharFormat(look_.base);
    writeInlineRuns(cursor, text_, runs_, look_);
    return document;
}

}  // namespace kelvo::app
