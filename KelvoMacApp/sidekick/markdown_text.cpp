#include "KelvoMacApp/sidekick/markdown_text.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "KelvoMacApp/sidekick/markdown_link.h"

#include <cmath>

namespace kelvo::app {

MarkdownText::MarkdownText(const ThemeStore& theme, const QString& text, const InlineMarkdownLook& look,
                           std::function<void(const QString&)> open, QWidget* parent)
    : QTextBrowser(parent), theme_(theme), open_(std::move(open)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse |
                            Qt::LinksAccessibleByKeyboard);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet({});
    document()->setDocumentMargin(0);
    write(text, look);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        QString target = url.toString();
        if (isFollowableLink(target)) open_(target);
    });
}

void MarkdownText::write(const QString& text, const InlineMarkdownLook& look) {
    for (const Link& link : links_) delete link.object;
    links_.clear();
    document()->clear();
    document()->setDefaultFont(look.base.font());
    QTextCursor cursor(document());
    cursor.setCharFormat(look.base);
    appendInlineMarkdown(cursor, text, look);
    makeLinks();
    heightWidth_ = -1;
}

void MarkdownText::setMarkdown(const QString& text, const InlineMarkdownLook& look) {
    write(text, look);
    updateGeometry();
    placeLinks();
}

void MarkdownText::makeLinks() {
    // A link's words may be several runs (a bold word inside it): one object per
    // unbroken stretch of the same address.
    QString address, words;
    int from = 0, to = 0;
    auto close = [&] {
        if (!address.isEmpty())
            links_.push_back({from, to, new MarkdownLink(theme_, words, address, open_, viewport())});
        address.clear();
        words.clear();
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment run = it.fragment();
            QString target = run.charFormat().isAnchor() ? run.charFormat().anchorHref() : QString();
            if (target != address || run.position() != to) close();
            if (target.isEmpty()) continue;
            if (address.isEmpty()) {
                address = target;
                from = run.position();
            }
            words += run.text();
            to = run.position() + run.length();
        }
        close();
    }
}

namespace {
// The box of the characters [from, to) of `doc` as laid out, across lines.
QRect textBox(QTextDocument* doc, int from, int to) {
    QRectF box;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        QTextLayout* layout = block.layout();
        QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            int lineFrom = block.position() + line.textStart();
            int lineTo = lineFrom + line.textLength();
            int a = std::max(from, lineFrom), b = std::min(to, lineTo);
            if (a >= b) continue;
            double left = line.cursorToX(a - block.position()), right = line.cursorToX(b - block.position());
            box |= QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left), line.height());
        }
    }
    return box.toAlignedRect();
}
}  // namespace

void MarkdownText::placeLinks() {
    if (links_.empty()) return;
    QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const Link& link : links_) {
        link.object->setGeometry(textBox(document(), link.from, link.to).translated(-scrolled));
        link.object->show();
    }
}

namespace {
// The document's size at `width` (-1: unwrapped), leaving its own width as
// the view set it for painting.
QSizeF measured(QTextDocument* doc, double width) {
    double kept = doc->textWidth();
    doc->setTextWidth(width);
    QSizeF size(doc->idealWidth(), doc->size().height());
    doc->setTextWidth(kept);
    return size;
}
}  // namespace

int MarkdownText::heightForWidth(int width) const {
    if (width != heightWidth_) {
        QTextDocument* doc = document();
        height_ = doc->textWidth() == width ? int(std::ceil(doc->size().height()))
                                           : int(std::ceil(measured(doc, width).height()));
        heightWidth_ = width;
    }
    return height_;
}

QSize MarkdownText::sizeHint() const {
    QSizeF natural = measured(document(), -1);
    return {int(std::ceil(natural.width())) + 1, int(std::ceil(natural.height()))};
}

QSize MarkdownText::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void MarkdownText::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    int wanted = heightForWidth(viewport()->width());
    if (wanted != height()) updateGeometry();
    placeLinks();
}

}  // namespace kelvo::app
