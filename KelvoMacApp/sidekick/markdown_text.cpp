/*
 * Paints a block's text from its layout until someone presses or focuses it, then lays a real text
 * browser over it and passes the mouse on. `selectable_` is the switch between the two: once set
 * it stays set, painting stops, and a rewritten layout is copied into the browser as a new
 * document. Links stand as child objects over their words. layoutWritten() must follow a rewrite
 * of the layout, or the links and the browser's text go stale.
 */
#include "KelvoMacApp/sidekick/markdown_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBrowser>
#include <QTextDocument>

#include "KelvoMacApp/shell/components/forward_mouse.h"
#include "KelvoMacApp/sidekick/markdown_link.h"
#include "KelvoMacApp/sidekick/markdown_text_accessible.h"

namespace kelvo::app {

namespace {
constexpr Qt::TextInteractionFlags kInteraction = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                                  Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
}  // namespace

MarkdownText::MarkdownText(const ThemeStore& theme, const QString& text, const InlineMarkdownLook& look,
                           std::function<void(const QString&)> open, QWidget* parent)
    : MarkdownText(theme, std::make_shared<MarkdownLayout>(text, inlineRuns(text), look), std::move(open), parent) {}

MarkdownText::MarkdownText(const ThemeStore& theme, std::shared_ptr<MarkdownLayout> layout,
                           std::function<void(const QString&)> open, QWidget* parent)
    : QWidget(parent), theme_(theme), open_(std::move(open)), layout_(std::move(layout)) {
    installMarkdownTextAccessibility();
    // As a text browser takes focus, so that the keyboard reaches its selection and links.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    makeLinks();
}

void MarkdownText::layoutWritten() {
    // The link objects hold the old words and positions, so they are all replaced.
    for (const Link& link : links_) delete link.object;
    links_.clear();
    makeLinks();
    if (selectable_) {
        QTextDocument* copy = layout_->document(selectable_);
        QTextDocument* old = selectable_->document();
        // The new document goes in before the old one is deleted, so the browser never holds a
        // freed document.
        selectable_->setDocument(copy);
        if (old->parent() == selectable_) delete old;
    }
    updateGeometry();
    if (width() > 0) {
        // The link boxes are read from the laid out lines, so this comes first.
        layout_->height(width());
        placeLinks();
    }
    update();
}

QString MarkdownText::toPlainText() const { return layout_->plainText(); }

void MarkdownText::makeLinks() {
    // A link's words may be several runs (a bold word inside it): one object per
    // unbroken stretch of the same address.
    QString address, words;
    int from = 0, to = 0;
    // Does nothing while no address is open, so plain runs may call it freely.
    auto close = [&] {
        if (!address.isEmpty()) links_.push_back({from, to, new MarkdownLink(theme_, words, address, open_, this)});
        address.clear();
        words.clear();
    };
    QString shown;  // read at the first link: most blocks hold none
    for (const QTextLayout::FormatRange& range : layout_->formats()) {
        QString target = range.format.isAnchor() ? range.format.anchorHref() : QString();
        // With "see " plain, then "the " and a bold "docs" on one address, the link runs from 4 to
        // 12 and reads "the docs".
        if (target != address || range.start != to) close();
        if (target.isEmpty()) continue;
        if (address.isEmpty()) {
            address = target;
            from = range.start;
        }
        if (shown.isEmpty()) shown = layout_->plainText();
        words += shown.mid(range.start, range.length);
        to = range.start + range.length;
    }
    close();
    // The pointer turns into a hand over a link, as over a browser's.
    setMouseTracking(!links_.empty());
}

void MarkdownText::placeLinks() {
    for (const Link& link : links_) {
        link.object->setGeometry(layout_->box(link.from, link.to));
        link.object->show();
    }
}

// Leaves the shared layout wrapped at the asked width, which need not be the widget's own.
int MarkdownText::heightForWidth(int width) const { return layout_->height(width); }

QSize MarkdownText::sizeHint() const {
    QSize natural = layout_->natural();
    return {natural.width() + 1, natural.height()};
}

QSize MarkdownText::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void MarkdownText::paintEvent(QPaintEvent* event) {
    if (selectable_) return;  // it draws the text now
    // A size query may have left the lines unwrapped or at another width; when they already fit,
    // nothing is laid out.
    layout_->height(width());
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    layout_->draw(painter, event->rect());
}

void MarkdownText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new height is asked for only when the lines at this width need one, so resizing settles.
    // The call also readies the lines for placeLinks().
    if (layout_->height(width()) != height()) updateGeometry();
    placeLinks();
    if (selectable_) selectable_->setGeometry(rect());
}

QTextBrowser* MarkdownText::makeSelectable() {
    if (selectable_) return selectable_;
    auto* text = new QTextBrowser(this);
    text->setFrameShape(QFrame::NoFrame);
    // A scroll bar would take width from the text and wrap it differently from the painted lines.
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click then only raises anchorClicked; the browser would otherwise try to load the address
    // in place of the text.
    text->setOpenLinks(false);
    text->setOpenExternalLinks(false);
    text->setTextInteractionFlags(kInteraction);
    text->viewport()->setAutoFillBackground(false);
    text->setAutoFillBackground(false);
    // The widget's font would become the document's on any font change.
    QTextDocument* document = layout_->document(text);
    text->setFont(document->defaultFont());
    text->setDocument(document);
    connect(text, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        QString target = url.toString();
        if (isFollowableLink(target)) open_(target);
    });
    text->setGeometry(rect());
    text->show();
    selectable_ = text;
    // Tab reaches the text itself from now on, never this painted stand-in.
    setFocusProxy(text);
    setMouseTracking(false);
    unsetCursor();
    return text;
}

// `selectable_` must exist: each caller makes it or checks for it first.
void MarkdownText::forward(QMouseEvent* event) { forwardMouse(this, selectable_->viewport(), event); }

void MarkdownText::mousePressEvent(QMouseEvent* event) {
    // The press that makes the browser is also passed on to it, so a drag can select from the very
    // first press.
    makeSelectable();
    forward(event);
}

void MarkdownText::mouseMoveEvent(QMouseEvent* event) {
    if (selectable_) {
        forward(event);
        return;
    }
    bool overLink = !layout_->anchorAt(event->position()).isEmpty();
    if (overLink) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void MarkdownText::mouseReleaseEvent(QMouseEvent* event) {
    if (selectable_) forward(event);
}

void MarkdownText::mouseDoubleClickEvent(QMouseEvent* event) {
    makeSelectable();
    forward(event);
}

void MarkdownText::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // makeSelectable() sets the focus proxy for later, but this focus has already arrived here and
    // must be handed over.
    makeSelectable()->setFocus(event->reason());
}

}  // namespace kelvo::app
