#include "KelvoMacApp/sidekick/markdown_text.h"

#include <QTextDocument>

#include <cmath>

namespace kelvo::app {

MarkdownText::MarkdownText(const QString& text, const InlineMarkdownLook& look,
                           std::function<void(const QString&)> open, QWidget* parent)
    : QTextBrowser(parent) {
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
    document()->setDefaultFont(look.base.font());
    QTextCursor cursor(document());
    cursor.setCharFormat(look.base);
    appendInlineMarkdown(cursor, text, look);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QTextBrowser::anchorClicked, this, [open = std::move(open)](const QUrl& url) {
        QString target = url.toString();
        if (isFollowableLink(target)) open(target);
    });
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

int MarkdownText::heightForWidth(int width) const { return int(std::ceil(measured(document(), width).height())); }

QSize MarkdownText::sizeHint() const {
    QSizeF natural = measured(document(), -1);
    return {int(std::ceil(natural.width())) + 1, int(std::ceil(natural.height()))};
}

QSize MarkdownText::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void MarkdownText::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    int wanted = heightForWidth(viewport()->width());
    if (wanted != height()) updateGeometry();
}

}  // namespace kelvo::app
