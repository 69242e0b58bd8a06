#include "KelvoMacApp/sidekick/markdown_layout.h"

#include <QTextCursor>

#include <cmath>

namespace kelvo::app {

MarkdownLayout::MarkdownLayout(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look) {
    document_.setDocumentMargin(0);
    document_.setUndoRedoEnabled(false);
    write(text, runs, look);
}

void MarkdownLayout::write(const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look) {
    document_.clear();
    document_.setDefaultFont(look.base.font());
    QTextCursor cursor(&document_);
    cursor.setCharFormat(look.base);
    writeInlineRuns(cursor, text, runs, look);
    width_ = -1;
    natural_.reset();
}

int MarkdownLayout::height(int width) {
    width = std::max(1, width);
    if (width != width_) {
        // Setting a width lays the whole document out again, even the same one.
        document_.setTextWidth(width);
        height_ = int(std::ceil(document_.size().height()));
        width_ = width;
    }
    return height_;
}

QSize MarkdownLayout::natural() {
    if (!natural_) {
        document_.setTextWidth(-1);
        width_ = -1;
        QSizeF size(document_.idealWidth(), document_.size().height());
        natural_ = QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    return *natural_;
}

}  // namespace kelvo::app
