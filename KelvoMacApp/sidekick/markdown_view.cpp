/*
 * Shows a reply as a column of blocks, making widgets for those near the visible band. setText
 * compares the newly parsed blocks with the old ones, drops what changed and calls place, which
 * measures the blocks, creates or deletes widgets and sets their geometry. Heights are cached in
 * items_ for one width at a time, held in width_, and the layout that measures a text block is
 * shared with the widget that paints it. A theme change drops looks, layouts and widgets, then
 * places again. items_ and blocks_ run in parallel by index.
 */
#include "KelvoMacApp/sidekick/markdown_view.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/sidekick/markdown_measure.h"
#include "KelvoMacApp/sidekick/markdown_text.h"
#include "KelvoMacApp/sidekick/rounded_panel.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {

constexpr int kBlockSpacing = 8;
constexpr int kBulletSpacing = 6;
const QString kBullet = QStringLiteral("•");

InlineMarkdownLook lookOf(const ThemeStore& theme, FontRole font, Token colour) {
    InlineMarkdownLook look;
    look.base.setFont(themeFont(font));
    look.base.setForeground(theme.color(colour));
    look.monoFamily = themeFont(FontRole::mono).family();
    look.link = theme.color(Token::accentText);
    return look;
}

}  // namespace

struct MarkdownView::Looks {
    InlineMarkdownLook heading, body, header, cell;
    QColor bullet;
    QFont bulletFont;
    int bulletWidth = 0;  // a bullet item's text stands this far in, and kBulletSpacing more
};

MarkdownView::MarkdownView(const ThemeStore& theme, QThreadPool& pool, std::function<void(const QString&)> open,
                           QWidget* parent)
    : QWidget(parent), theme_(theme), pool_(pool), open_(std::move(open)), observer_([this] { rebuild(); }, this) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A growing reply adds at the bottom: its finished blocks are not painted
    // again (a block that moves repaints where it was and where it is).
    setAttribute(Qt::WA_StaticContents);
}

MarkdownView::~MarkdownView() = default;

// Built at the first asking and kept until rebuild resets it. References to it, and pointers into
// it, end with that reset.
const MarkdownView::Looks& MarkdownView::looks() const {
    if (!looks_) {
        QFont bulletFont = themeFont(FontRole::body);
        looks_ = std::make_unique<Looks>(Looks{.heading = lookOf(theme_, FontRole::headline, Token::textPrimary),
                                               .body = lookOf(theme_, FontRole::body, Token::textPrimary),
                                               .header = lookOf(theme_, FontRole::captionEmphasis, Token::textSecondary),
                                               .cell = lookOf(theme_, FontRole::callout, Token::textPrimary),
                                               .bullet = theme_.color(Token::textTertiary),
                                               .bulletFont = bulletFont,
                                               .bulletWidth = QFontMetrics(bulletFont).horizontalAdvance(kBullet)});
    }
    return *looks_;
}

void MarkdownView::readLooks() const {
    // Inside the observer's track: the colours read again keep it watching the
    // theme (its fonts are no watched field).
    if (!looks_) {
        (void)looks();
        return;
    }
    // The values are thrown away; the reading itself is what counts. These are the four colours
    // that looks() uses, so a colour added there has to be added here too, or a change of it would
    // go unnoticed once the looks are cached.
    for (Token token : {Token::textPrimary, Token::textSecondary, Token::textTertiary, Token::accentText})
        (void)theme_.color(token);
}

// For text blocks; callers turn tables away first. The item and its MarkdownText share the layout,
// so a later write to it reaches the widget without making a new one.
MarkdownLayout& MarkdownView::layoutOf(std::size_t index) const {
    Item& item = items_[index];
    if (!item.layout) {
        const MarkdownBlock& block = blocks_[qsizetype(index)];
        const Looks& look = looks();
        item.layout = std::make_shared<MarkdownLayout>(
            block.text, item.runs, block.kind == MarkdownBlock::Kind::heading ? look.heading : look.body);
    }
    return *item.layout;
}

// With a bullet 5 wide, a bullet item in a width of 300 wraps at 300 - 5 - 6 = 289. place takes
// the same difference, 11, as the indent, so text is measured and shown at one width.
int MarkdownView::textWidth(std::size_t index, int width) const {
    if (blocks_[qsizetype(index)].kind != MarkdownBlock::Kind::bullet) return width;
    return width - looks().bulletWidth - kBulletSpacing;
}

void MarkdownView::setText(const QString& text) {
    if (text == text_ && !blocks_.isEmpty()) return;
    text_ = text;
    QList<MarkdownBlock> blocks = markdownBlocks(text);
    // Counts the leading blocks that are equal in both lists. Old A, B, C against new A, B, D, E
    // gives 2: A and B keep their widgets and heights, and work starts at the third block.
    qsizetype first = 0;
    while (first < blocks.size() && first < blocks_.size() && blocks[first] == blocks_[first]) ++first;
    // A different text can still parse to the same blocks; then nothing drawn would change.
    if (first == blocks.size() && first == blocks_.size() && !items_.empty()) return;
    // The first changed block, when it keeps its kind, is written in place: a
    // streamed reply grows its last block over and over.
    bool inPlace = first < blocks.size() && first < blocks_.size() && std::size_t(first) < items_.size() &&
                   items_[std::size_t(first)].layout && blocks[first].kind == blocks_[first].kind &&
                   blocks[first].kind != MarkdownBlock::Kind::table;
    blocks_ = std::move(blocks);
    // Must come before the resize. An Item holds a plain widget pointer, so cutting the vector
    // first would lose the pointer and leave the widget standing as a child of this view. A block
    // written in place is spared, and dropping starts after it.
    dropFrom(inPlace ? first + 1 : first);
    items_.resize(std::size_t(blocks_.size()));
    // The changed texts read in one pass.
    QStringList texts;
    // Table texts are put in as well, though their runs go unused, so that the runs of block i
    // stand at i - first.
    for (qsizetype i = first; i < blocks_.size(); ++i) texts << blocks_[i].text;
    std::vector<InlineRuns> runs = inlineRunsOfEach(texts);
    for (qsizetype i = first; i < blocks_.size(); ++i)
        if (blocks_[i].kind != MarkdownBlock::Kind::table) items_[std::size_t(i)].runs = std::move(runs[std::size_t(i - first)]);
    if (inPlace) {
        Item& item = items_[std::size_t(first)];
        const MarkdownBlock& block = blocks_[first];
        // The shown widget holds this same layout, so writing here changes what it paints. The
        // height is then forgotten, as the new text may wrap to more lines.
        item.layout->write(block.text, item.runs, block.kind == MarkdownBlock::Kind::heading ? looks().heading : looks().body);
        item.height = -1;
        // The cast holds because inPlace rules out tables, and makeBlock gives a MarkdownText for
        // the other kinds. The widget may be null when the block lies away from the band.
        if (auto* shown = static_cast<MarkdownText*>(item.widget)) shown->layoutWritten();
    }
    place(width());
    updateGeometry();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

QRect MarkdownView::bulletBox(int top) const {
    const Looks& look = looks();
    return {0, top, look.bulletWidth, QFontMetrics(look.bulletFont).height()};
}

// The runs are left in the items: they come from the text and not from the theme, so rebuild can
// make new layouts without parsing again.
void MarkdownView::dropFrom(qsizetype first) {
    QRegion bullets;  // the bullets beside the blocks let go
    for (std::size_t i = std::size_t(first); i < items_.size(); ++i) {
        if (items_[i].widget) bullets += bulletBox(items_[i].top);
        delete items_[i].widget;
        items_[i].widget = nullptr;
        items_[i].layout.reset();
        items_[i].height = -1;
    }
    if (!bullets.isEmpty()) update(bullets);
}

void MarkdownView::rebuild() {
    // The theme changed: its fonts and colours are written into the layouts.
    looks_.reset();
    dropFrom(0);
    place(width());
    updateGeometry();
    update();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

// The band is in this view's own coordinates, as place compares it with tops counted from 0.
void MarkdownView::setBand(int top, int bottom) {
    std::optional<std::pair<int, int>> band{{top, bottom}};
    if (band == band_) return;
    band_ = band;
    place(width());
}

// The cache belongs to width_ alone. At another width the height is worked out and returned but
// not stored, so it can't be mistaken for the current one.
int MarkdownView::measure(std::size_t index, int width) const {
    Item& item = items_[index];
    if (width == width_ && item.height >= 0) return item.height;
    int height;
    const MarkdownBlock& block = blocks_[qsizetype(index)];
    if (block.kind == MarkdownBlock::Kind::table) {
        // A table is measured when made; until then, a line a row.
        int line = QFontMetrics(themeFont(FontRole::callout)).lineSpacing() + 4;
        // With a line spacing of 16, line is 20, and an unmade table of 4 rows is taken as 4 * 20
        // + 21 = 101 high.
        height = item.widget ? item.widget->heightForWidth(width) : int(block.rows.size()) * line + 21;
    } else {
        // The layout the block paints with, so its height never changes when
        // it is made or let go.
        height = layoutOf(index).height(textWidth(index, width));
    }
    if (width == width_) item.height = height;
    return height;
}

// A new width makes the heights of all items stale, tables included. At the same width just the
// items marked -1 are measured.
void MarkdownView::measureText(int width) const {
    if (width != width_) {
        width_ = width;
        for (Item& item : items_) item.height = -1;
    }
    const Looks& look = looks();
    std::vector<std::size_t> indices;
    // The jobs point into blocks_, items_ and the looks, so none of these may be resized or reset
    // until the heights are back.
    std::vector<MeasureJob> jobs;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const MarkdownBlock& block = blocks_[qsizetype(i)];
        if (items_[i].height >= 0 || block.kind == MarkdownBlock::Kind::table) continue;
        indices.push_back(i);
        jobs.push_back({.text = &block.text,
                        .runs = &items_[i].runs,
                        .look = block.kind == MarkdownBlock::Kind::heading ? &look.heading : &look.body,
                        .width = textWidth(i, width)});
    }
    if (jobs.empty()) return;
    // What this thread measures it keeps: the layout it paints with.
    std::vector<int> heights =
        measureAcross(pool_, jobs, [&](std::size_t job) { return layoutOf(indices[job]).height(jobs[job].width); });
    // Jobs skip tables and measured blocks, so indices leads back to the item: if items 0 and 2
    // were measured, heights[1] belongs to item 2.
    for (std::size_t job = 0; job < jobs.size(); ++job) items_[indices[job]].height = heights[job];
}

// The spacing stands between blocks and not before the first: heights 20, 30 and 40 give 20 + 8 +
// 30 + 8 + 40 = 106. Though const, this moves the height cache to the width asked for; place
// measures again for its own.
int MarkdownView::heightForWidth(int width) const {
    measureText(width);
    int total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) total += (i ? kBlockSpacing : 0) + measure(i, width);
    return total;
}

QSize MarkdownView::sizeHint() const {
    int width = std::max(this->width(), 100);
    return {width, heightForWidth(width)};
}

QSize MarkdownView::minimumSizeHint() const { return {0, 0}; }

void MarkdownView::place(int width) {
    // A call arriving during a placing is turned away, as the loop below holds references into
    // items_ and a running y.
    if (placing_) return;
    if (band_ && !sized_) return;  // the transcript sizes it first
    if (!sized_) {
        // Not laid out yet: every block is a widget all the same.
        observer_.track([&] {
            readLooks();
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (!items_[i].widget) {
                    items_[i].widget = makeBlock(i);
                    items_[i].widget->show();
                    // A table's height may so far be a guess from its row count; forgetting it
                    // makes the next measuring ask the widget.
                    items_[i].height = -1;
                }
        });
        return;
    }
    placing_ = true;
    // The old bottom edge, taken before measureText can reset the heights. An unmeasured last
    // block counts as 0 high here.
    int before = items_.empty() ? 0 : items_.back().top + std::max(0, items_.back().height);
    measureText(width);
    // Widgets a little past the band are kept, so a small scroll back makes none.
    int reach = band_ ? band_->second - band_->first : 0;
    int y = 0;
    // Where bullets may have come or gone: only there is this view painted
    // again; a block made or moved paints itself.
    QRegion bullets;
    observer_.track([&] {
        readLooks();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Item& item = items_[i];
            const MarkdownBlock& block = blocks_[qsizetype(i)];
            if (i) y += kBlockSpacing;
            int height = measure(i, width);
            bool table = block.kind == MarkdownBlock::Kind::table;
            // For a band from 1000 to 1600 the reach is 600. A block is made once it touches 1000
            // to 1600, but deleted only when it ends above 400 or starts below 2200. In between it
            // stays as it is, so small scrolls don't make and delete the same widget in turn.
            bool near = !band_ || (y + height >= band_->first && y <= band_->second);
            bool far = band_ && (y + height < band_->first - reach || y > band_->second + reach);
            bool made = false;
            if (near && !item.widget) {
                made = true;
                item.widget = makeBlock(i);
                if (table) {
                    // The height above was the guess; now that the widget exists, its real height
                    // is needed for the geometry and for the blocks below.
                    item.height = -1;
                    height = measure(i, width);
                }
                item.widget->show();
            } else if (far && item.widget) {
                delete item.widget;
                item.widget = nullptr;
            }
            // Covers the old and the new place of the bullet, so it must run before top is
            // overwritten. A block just made counts even if it hasn't moved, because paintEvent
            // draws no bullet beside a block without a widget.
            if (item.top != y || made) bullets += bulletBox(item.top).united(bulletBox(y));
            item.top = y;
            if (item.widget) {
                int indent = width - textWidth(i, width);
                item.widget->setGeometry(indent, y, width - indent, height);
            }
            y += height;
        }
    });
    placing_ = false;
    if (!bullets.isEmpty()) update(bullets);
    // A table made here may be taller or shorter than it was guessed: the
    // transcript asks again.
    if (y != before) QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void MarkdownView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Set before placing, since place puts off a banded view until it has a size.
    sized_ = true;
    place(width());
}

void MarkdownView::paintEvent(QPaintEvent* event) {
    // The bullets, each beside the first line of its item.
    const Looks& look = looks();
    QPainter painter(this);
    painter.setFont(look.bulletFont);
    painter.setPen(look.bullet);
    int line = QFontMetrics(look.bulletFont).height();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (blocks_[qsizetype(i)].kind != MarkdownBlock::Kind::bullet || !item.widget) continue;
        QRect box(0, item.top, look.bulletWidth, line);
        if (box.intersects(event->rect())) painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, kBullet);
    }
}

QWidget* MarkdownView::makeBlock(std::size_t index) {
    const MarkdownBlock& block = blocks_[qsizetype(index)];
    if (block.kind == MarkdownBlock::Kind::table) return makeTable(block.rows, looks());
    // Makes sure the layout exists before the pointer to it is handed to the widget.
    layoutOf(index);
    return new MarkdownText(theme_, items_[index].layout, open_, this);
}

// The stretch after the panel takes up the spare width, so the rounded ground stays at the left
// instead of filling the row.
QWidget* MarkdownView::makeTable(const QList<QStringList>& rows, const Looks& looks) {
    auto* holder = new QWidget(this);
    auto* left = new QHBoxLayout(holder);
    left->setContentsMargins(0, 0, 0, 0);
    auto* ground = new RoundedPanel(theme_, Token::neutralSoft, 8, holder);
    auto* grid = new QGridLayout(ground);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // Rows may differ in length; the longest decides how far the divider reaches.
    qsizetype columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, row.size());
    int gridRow = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        bool header = r == 0;
        const InlineMarkdownLook& look = header ? looks.header : looks.cell;
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            grid->addWidget(new MarkdownText(theme_, rows[r][c], look, open_, ground), gridRow, int(c), Qt::AlignLeft | Qt::AlignTop);
        // The divider takes a grid row of its own: the header is in row 0, the divider in 1, and
        // text row r from 1 on lands in r + 1.
        ++gridRow;
        if (header) grid->addWidget(new Hairline(theme_, Qt::Horizontal, Token::separator, ground), gridRow++, 0, 1,
                                    int(std::max<qsizetype>(1, columns)));
    }
    left->addWidget(ground);
    left->addStretch(1);
    return holder;
}

}  // namespace kelvo::app
