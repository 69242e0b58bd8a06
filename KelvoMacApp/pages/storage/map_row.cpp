/*
 * Draws one map node as a button with a real check box inside it. The node and its refusal are
 * fixed when the row is made, while the plan and the inspected subject are read from the model at
 * each paint, which also brings the box into line with the plan. Clicks on the row inspect, clicks
 * on the box toggle the plan, and the menu and double click act through the same storage map.
 * Columns are laid out from both edges, and the name gets the width left between them.
 */
#include "KelvoMacApp/pages/storage/map_row.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "KelvoMacApp/pages/storage/map_node_kind.h"
#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr double inset = 24;
constexpr double spacing = 8;
constexpr double boxWidth = 24;
}  // namespace

// Cuts at the last slash: "/a/b" gives "/a", and "/b" gives "/" where a plain cut would give an
// empty string.
std::string parentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The refusal is asked for before the box is made, because it decides whether the box is enabled
// and what its tooltip says. The text is set first too, as the row and its box both take their
// accessible name from it.
MapRow::MapRow(AppContext& context, client::MapNode node, std::uint64_t largest, Form form, QWidget* parent)
    : PaintedButton(context.theme, parent), context_(context), form_(form), node_(std::move(node)), largest_(largest) {
    refusal_ = context.model.storageMap().refusal(node_.path);
    setText(verbatim(node_.name));
    setAccessibleName(text());
    setFixedHeight(form == Form::child ? childHeight : largeFileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box_ = new CheckBox(context.theme, CheckState::off, this);
    box_->setAccessibleName(text());
    box_->setEnabled(!refusal_);
    box_->setToolTip(plainToolTip(refusal_ ? shown("Kelvo won't move this: ") + verbatim(*refusal_) : shown("Add to plan")));
    connect(box_, &QAbstractButton::clicked, this, [this] { context_.model.storageMap().togglePlan(node_); });
    connect(this, &QAbstractButton::clicked, this, [this] { context_.model.inspect(Inspected::node(node_.id)); });
}

// Gives screen readers the size and badge that are otherwise only painted.
QString MapRow::accessibleValue() const {
    QString value = QString::fromStdString(format::bytes(node_.bytes));
    if (auto badge = mapKindBadge(node_.kind)) value += " · " + shown(*badge);
    return value;
}

// Centres the 24 high box: its top is at 6 in a child row of 36 and at 10 in a large file row of
// 44.
void MapRow::resizeEvent(QResizeEvent*) {
    box_->setGeometry(int(inset), (height() - 24) / 2, int(boxWidth), 24);
}

void MapRow::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    AppModel& model = context_.model;
    bool ticked = model.basket().selection().contains(node_.path);
    // The plan can change from the menu or the inspector, so the box follows the selection and not
    // its own clicks. The comparison avoids setting an unchanged state on each paint.
    if (box_->state() != (ticked ? CheckState::on : CheckState::off)) box_->setState(ticked ? CheckState::on : CheckState::off);
    QRectF row = QRectF(rect());
    paintRowBackground(painter, row, model.inspected() == Inspected::node(node_.id), hovered(), colours);

    // In a row 640 wide the content runs from 56 to 616. From the right, the size starts at 540,
    // the bar at 460 and the age at 356. The symbol takes 56 to 74, so the name starts at 82 and
    // has 266 when there is no badge.
    double left = inset + boxWidth + spacing;
    double right = row.width() - inset;
    QRectF sizeBox(right - 76, 0, 76, row.height());
    QRectF barBox(sizeBox.left() - spacing - 72, 0, 72, row.height());
    QRectF ageBox(barBox.left() - spacing - 96, 0, 96, row.height());
    paintSymbol(painter, QRectF(left, 0, 18, row.height()), mapKindSymbol(node_.kind), 13, colours.color(Token::textSecondary));
    left += 18 + spacing;

    QString badge;
    if (auto kindBadge = mapKindBadge(node_.kind)) badge = shown(*kindBadge);
    QFont caption = themeFont(FontRole::caption);
    double badgeWidth = badge.isEmpty() ? 0 : QFontMetricsF(caption).horizontalAdvance(badge) + spacing;
    // The badge's width is taken off first, so a long name is shortened before it can push the
    // badge into the age. The floor of zero keeps the width from going negative in a narrow row.
    double nameWidth = std::max(0.0, ageBox.left() - spacing - left - badgeWidth);
    // A large file's name sits over the folder that holds it.
    QRectF nameLine(left, 0, nameWidth, row.height());
    // At a height of 44 the name takes 4 to 23 and the folder below takes 23 to 40.
    if (form_ == Form::largeFile) nameLine = QRectF(left, 4, nameWidth, row.height() / 2 - 3);
    painter.setFont(themeFont(FontRole::body));
    painter.setPen(colours.color(Token::textPrimary));
    // Eliding in the middle keeps both the start of the name and its extension.
    QString name = painter.fontMetrics().elidedText(text(), Qt::ElideMiddle, int(nameWidth));
    painter.drawText(nameLine, Qt::AlignLeft | (form_ == Form::largeFile ? Qt::AlignBottom : Qt::AlignVCenter), name);
    // Must be measured before the caption font is set, since the metrics follow the painter's
    // current font. It uses the elided text, so the badge sits right behind what is drawn.
    double nameEnd = left + painter.fontMetrics().horizontalAdvance(name);

    painter.setFont(caption);
    painter.setPen(colours.color(Token::textTertiary));
    if (!badge.isEmpty())
        painter.drawText(QRectF(nameEnd + spacing, nameLine.top(), badgeWidth, nameLine.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, badge);
    if (form_ == Form::largeFile) {
        QString folder = verbatim(format::path(parentFolder(node_.path), context_.model.home()));
        // The badge is on the upper line only, so the folder can use its width as well.
        painter.drawText(QRectF(left, row.height() / 2 + 1, nameWidth + badgeWidth, row.height() / 2 - 5),
                         Qt::AlignLeft | Qt::AlignTop,
                         painter.fontMetrics().elidedText(folder, Qt::ElideMiddle, int(nameWidth + badgeWidth)));
    }
    auto now = std::chrono::duration_cast<std::chrono::seconds>(context_.clock.now().time_since_epoch()).count();
    painter.drawText(ageBox, Qt::AlignRight | Qt::AlignVCenter, verbatim(format::age(node_.mtime, now)));
    paintShareBar(painter, QRectF(barBox.left(), (row.height() - 4) / 2, 72, 4), node_.bytes, largest_, colours);
    painter.setFont(themeFont(FontRole::number));
    painter.setPen(colours.color(Token::textPrimary));
    painter.drawText(sizeBox, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(format::bytes(node_.bytes)));
}

void MapRow::mouseDoubleClickEvent(QMouseEvent*) {
    if (form_ == Form::largeFile) return;
    client::MapNode node = node_;  // open replaces the list this row belongs to
    context_.model.storageMap().open(node);
}

// The row is the context object of each action, so Qt drops the connections if the row is
// destroyed. The plan label is chosen once, from the selection at this moment.
QMenu* MapRow::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction(shown("Reveal in Finder"), this, [this] { context_.workspace.reveal(node_.path); });
    if (form_ == Form::child && node_.childCount > 0)
        menu->addAction(shown("Open"), this, [this] {
            // A copy, because opening replaces the list and node_ goes with this row.
            client::MapNode node = node_;
            context_.model.storageMap().open(node);
        });
    bool planned = context_.model.basket().selection().contains(node_.path);
    QAction* plan = menu->addAction(shown(planned ? "Remove from plan" : "Add to plan"), this,
                                    [this] { context_.model.storageMap().togglePlan(node_); });
    plan->setEnabled(!refusal_);
    return menu;
}

void MapRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu(this);
    // The menu is on the heap and popup does not wait, so closing it is what frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace kelvo::app
