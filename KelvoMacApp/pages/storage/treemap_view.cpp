/*
 * Draws the open folder's children as blocks and turns mouse events into hover, inspect and open.
 * Painting and hit testing both go through entries(), which makes a new layout only when the
 * widget's size or the model's notification counts have changed. Entries point into the model's
 * children, so a node needed beyond such a change has to be copied, as hovered_ is.
 */
#include "KelvoMacApp/pages/storage/treemap_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "KelvoMacApp/pages/storage/map_node_kind.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
QPainterPath block(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// on and off are lengths in points: 4 and 2 at width 2 become the pattern {2, 1}. width must not
// be 0, as both are divided by it.
QPen dashedPen(QColor colour, double width, double on, double off) {
    QPen pen(colour, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dash lengths are in units of the pen width.
    pen.setDashPattern({on / width, off / width});
    return pen;
}

QColor costFill(const ThemeStore& colours, int step) {
    QColor fill = colours.cost(step);
    fill.setAlphaF(step <= 2 ? 0.85f : 1.0f);
    return fill;
}

// Elides by the painter's current font, so callers set font and pen first.
void drawLabel(QPainter& painter, const QRectF& box, const QString& text) {
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, int(box.width())));
}
}  // namespace

TreemapView::TreemapView(AppContext& context, HoverChanged onHover, QWidget* parent)
    : PaintedWidget(context.theme, parent), context_(context), onHover_(std::move(onHover)) {
    // Without tracking, Qt sends move events only while a button is held, and pointing alone would
    // not set the hover.
    setMouseTracking(true);
    setMinimumHeight(120);
}

const std::vector<MapLayoutEntry>& TreemapView::entries() {
    AppModel& model = context_.model;
    const auto& children = model.storageMap().mapChildren();
    const auto& stack = model.storageMap().mapStack();
    // A default Revision holds an invalid QSize, which no widget has, so the first call always
    // makes a layout.
    Revision now{.size = size(),
                 .children = model.registrar().notifications("mapChildren"),
                 .stack = model.registrar().notifications("mapStack")};
    if (now != laidOut_) {
        std::optional<client::MapNode> folder;
        if (!stack.empty()) folder = stack.back();
        entries_ = mapLayout(children, folder, QRectF(QPointF(0, 0), QSizeF(size())));
        laidOut_ = now;
        ++layoutsMade_;
    }
    return entries_;
}

void TreemapView::paint(QPainter& painter) {
    const auto& stack = context_.model.storageMap().mapStack();
    QString name = "Storage map of " + (stack.empty() ? QString() : oneLine(stack.back().name));
    if (accessibleName() != name) setAccessibleName(name);
    const auto& children = context_.model.storageMap().mapChildren();
    // The first child is taken as the largest, which requires children in descending size. Every
    // block's cost step is measured against it.
    std::uint64_t largest = children.empty() ? 1 : children.front().bytes;
    // Selection and inspection are read here so they repaint the map.
    context_.model.basket().selection();
    context_.model.inspected();
    painter.setRenderHint(QPainter::Antialiasing);
    // A hover repaints only the blocks it changed (see setHovered).
    QRectF dirty = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(rect());
    for (const auto& entry : entries())
        if (entry.rect.intersects(dirty)) paintEntry(painter, entry, largest);
}

void TreemapView::paintEntry(QPainter& painter, const MapLayoutEntry& entry, std::uint64_t largest) {
    const ThemeStore& colours = theme();
    // Taking a point off each side leaves 2 points between neighbours. An entry 3 points wide or
    // less is not drawn at all.
    QRectF r = entry.rect.adjusted(1, 1, -1, -1);
    if (r.width() <= 1 || r.height() <= 1) return;
    // A quarter of the shorter side, at most 6: a 40 by 12 block gets 3, and one of 24 by 24 or
    // more gets 6.
    double radius = std::min({r.width() * 0.25, r.height() * 0.25, 6.0});
    // An entry without a node is the "Smaller files" block. It has to return here, since
    // everything below reads the node.
    if (!entry.node) {
        painter.fillPath(block(r, radius), colours.color(Token::neutralSoft));
        if (r.width() > 70 && r.height() > 30) {
            painter.setFont(themeFont(FontRole::caption));
            painter.setPen(colours.color(Token::textTertiary));
            drawLabel(painter, QRectF(r.x() + 6, r.y() + 4, r.width() - 12, 14), shown("Smaller files"));
        }
        return;
    }
    const client::MapNode& node = *entry.node;
    int step = format::costStep(node.bytes, largest);
    bool hover = hovered_ && hovered_->id == node.id;
    bool planned = context_.model.basket().selection().contains(node.path);
    bool ringed = context_.model.inspected() == Inspected::node(node.id);
    // A radius below 1 means a side shorter than 4 points. Outlined, hovered, planned and
    // inspected blocks skip this shortcut, because their marks are drawn along or inside the
    // rounded outline.
    if (radius < 1 && !mapKindIsOutlined(node.kind) && !hover && !planned && !ringed) {
        // Thousands of blocks a few points wide: rounding below a point
        // does not show, and a plain fill is many times faster.
        painter.fillRect(r, costFill(colours, step));
        return;
    }
    QPainterPath outline = block(r, radius);
    if (mapKindIsOutlined(node.kind)) {
        painter.strokePath(outline, dashedPen(colours.color(Token::borderStrong), 1, 3, 3));
    } else {
        painter.fillPath(outline, costFill(colours, step));
    }
    if (hover) painter.fillPath(outline, QColor(255, 255, 255, int(0.12 * 255 + 0.5)));
    // Half of the 2-point stroke falls outside r, which just reaches the entry's edge, so the
    // entry's rectangle still covers it.
    if (planned)
        painter.strokePath(outline, dashedPen(colours.color(Token::accent), 2, 4, 2));
    if (ringed) {
        QPen ring(colours.color(Token::accent), 2);
        // Inset by half the pen's combined width, the ring stays inside the block and leaves the
        // plan's dashes visible around it.
        painter.strokePath(block(r.adjusted(1, 1, -1, -1), 6), ring);
    }
    if (r.width() > 56 && r.height() > 30) {
        QColor label = colours.onCost(step);
        painter.setFont(themeFont(FontRole::captionEmphasis));
        painter.setPen(label);
        drawLabel(painter, QRectF(r.x() + 6, r.y() + 4, r.width() - 12, 14), oneLine(node.name));
        label.setAlphaF(0.8f);
        // DejaVu Sans digits are all one width.
        painter.setFont(themeFont(FontRole::caption));
        painter.setPen(label);
        drawLabel(painter, QRectF(r.x() + 6, r.y() + 18, r.width() - 12, 14), verbatim(format::bytes(node.bytes)));
    }
}

void TreemapView::setHovered(std::optional<client::MapNode> node) {
    auto id = [](const auto& n) { return n ? std::optional(n->id) : std::nullopt; };
    // Compares ids, so moving within one block, or over blank space, neither repaints nor calls
    // back.
    if (id(node) == id(hovered_)) return;
    // Only the blocks that gain or lose the wash are painted again.
    for (const auto* changed : {&hovered_, &node})
        if (*changed)
            for (const auto& entry : entries_)
                if (entry.node && entry.node->id == (*changed)->id) update(entry.rect.toAlignedRect());
    // Moved only after the loop, which needs both the old and the new node, and before the
    // callback, since the page reads hovered() and not the argument.
    hovered_ = std::move(node);
    if (onHover_) onHover_(hovered_);
}

void TreemapView::mouseMoveEvent(QMouseEvent* event) {
    // Asks entries() and not entries_, so the hit test uses a current layout. "Smaller files" has
    // no node and clears the hover, as a miss does.
    const MapLayoutEntry* entry = entryAt(entries(), event->position());
    setHovered(entry && entry->node ? std::optional(*entry->node) : std::nullopt);
}

void TreemapView::leaveEvent(QEvent*) { setHovered(std::nullopt); }

void TreemapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const MapLayoutEntry* entry = entryAt(entries(), event->position());
    if (entry && entry->node) context_.model.inspect(Inspected::node(entry->node->id));
}

// Qt delivers the first press of a double click to mousePressEvent, so the block is inspected
// before it is opened.
void TreemapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const MapLayoutEntry* entry = entryAt(entries(), event->position());
    if (!entry || !entry->node) return;
    client::MapNode node = *entry->node;  // open replaces the children the entry points into
    // Done before open, while entries_ still points at the children setHovered looks through.
    setHovered(std::nullopt);
    context_.model.storageMap().open(node);
}

}  // namespace kelvo::app
