/*
 * Keeps a text field as tall as its wrapped text, up to a limit, and hands plain Return to the
 * callback. fit() runs when the document's size changes and on each resize, because a new width
 * wraps the text differently.
 */
#include "KelvoMacApp/sidekick/composer_field.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

ComposerField::ComposerField(std::function<void()> submit, QWidget* parent)
    : QPlainTextEdit(parent), submit_(std::move(submit)) {
    setFont(themeFont(FontRole::body));
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(shown("Ask Sidekick…"));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(shown("Ask Sidekick…"));
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fit(); });
    fit();
}

void ComposerField::keyPressEvent(QKeyEvent* event) {
    bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (event->modifiers() & Qt::ShiftModifier)) {
        // A newline starts a new block; the base class would insert a line separator character
        // instead.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // The keypad's Enter carries KeypadModifier, masked out here so that it submits as well.
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        submit_();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ComposerField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void ComposerField::fit() {
    // The plain text layout measures its document in lines, wrapped ones included.
    int lines = 0;
    // A block not yet laid out has no lines and still counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    shownLines_ = std::clamp(lines, 1, kMaxLines);
    // With a line spacing of 17, three lines give 3 * 17 + 0 + 2 = 53; nine are held at six, 104.
    int height = shownLines_ * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 2;
    // setFixedHeight() can lead back here through resizeEvent(); the check ends that round.
    if (height != this->height()) setFixedHeight(height);
}

bool sendable(const QString& draft) {
    // A draft of just a line break passes, as '\n' is a control character and not a space
    // separator; an empty draft doesn't.
    for (QChar c : draft)
        if (c != u'\t' && c.category() != QChar::Separator_Space) return true;
    return false;
}

}  // namespace kelvo::app
