/*
 * Shows how full the disk is, from raw capacities that `diskBarFigures` splits into amounts. Those
 * figures feed both the segments and the legend entries, and the legend's wrapped height feeds the
 * widget's height. New figures enter through `setDisk`, which compares what is visible before and
 * after and asks for a layout or a repaint as needed. Painting also records where the entries with
 * a help text lie, and the tooltip handling reads those areas afterwards. Measuring and painting
 * must use the same fonts and offsets, or the drawing no longer fits its height.
 */
#include "KelvoMacApp/pages/overview/disk_bar.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr double kBar = 10;
// The legend starts 6 points under the bar, at 16. Both the measured places and the painted ones
// build on this offset.
constexpr double kLegendTop = kBar + 6;
constexpr double kLevelLine = 28;
}  // namespace

DiskBar::DiskBar(const ThemeStore& theme, DiskInfo disk, std::uint64_t cleanable, QWidget* parent)
    : PaintedWidget(theme, parent), disk_(disk), figures_(diskBarFigures(disk, cleanable)) {
    setAccessibleName(shown(diskBarLabel(disk)));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask `heightForWidth`, and a wrapped legend would get no
    // extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Both looks are taken at the same width, so a difference comes from the figures alone. The new
// amounts are stored even when the result is false; they just make no visible difference yet.
bool DiskBar::setDisk(DiskInfo disk, std::uint64_t cleanable) {
    const Look before = look();
    disk_ = disk;
    figures_ = diskBarFigures(disk, cleanable);
    const Look after = look();
    if (after == before) return false;
    // The label is compared apart from the rest, so a change in a segment's length doesn't rename
    // the element for accessibility.
    if (after.label != before.label) setAccessibleName(after.label);
    // The legend's texts and the level line decide the height; the segments don't.
    if (after.legend != before.legend || after.percent != before.percent || after.level != before.level)
        updateGeometry();
    update();
    return true;
}

DiskBar::Look DiskBar::look() const {
    const Segments lengths = segments(width());
    std::vector<long> quarters;
    // Lengths are compared in quarter points: 100.0 and 100.1 both give 400 and count as equal,
    // while 100.2 gives 401 and causes a repaint.
    for (double length : {lengths.used, lengths.cleanable, lengths.purgeable}) quarters.push_back(std::lround(length * 4));
    return Look{.legend = legend(),
                .percent = percentText(),
                .label = shown(diskBarLabel(disk_)),
                .level = figures_.level,
                .segmentQuarterPoints = std::move(quarters)};
}

DiskBar::Segments DiskBar::segments(double width) const {
    // A total of zero, as in an empty `DiskInfo`, would divide by zero; the floor of 1 prevents
    // that. With 300 GB of 500 GB in `usedOnly` and a width of 600, the used segment is 360 long.
    const double denominator = std::max(1.0, double(disk_.total));
    return {.used = std::max(0.0, double(figures_.usedOnly) / denominator * width),
            .cleanable = double(figures_.cleanableShown) / denominator * width,
            .purgeable = double(figures_.purgeable) / denominator * width};
}

QSize DiskBar::sizeHint() const { return {600, heightForWidth(600)}; }

// One legend line on a healthy disk needs 16 + 16 = 32 points. Any other level adds 6 + 4 + 28 for
// the warning line, making 70. These numbers must match where `paint` puts that line.
int DiskBar::heightForWidth(int width) const {
    const LegendPlaces places = legendPlaces(width);
    double height = places.percent.top() + places.height;
    if (figures_.level != DiskLevel::healthy) height += 6 + 4 + kLevelLine;
    return int(std::ceil(height));
}

QString DiskBar::percentText() const { return QString::number(figures_.percentUsed) + "% used"; }

QString DiskBar::accessibleValue() const { return percentText(); }

Token DiskBar::levelColour() const { return figures_.level == DiskLevel::healthy ? Token::success
                                            : figures_.level == DiskLevel::filling ? Token::warning
                                                                                   : Token::danger; }

// The order here is the legend's order, and used and free are listed whatever their amounts. The
// purgeable entry has the level's colour at 0.35 opacity, the same faint tone `paint` gives its
// segment.
std::vector<DiskBar::Entry> DiskBar::entries() const {
    std::vector<Entry> list;
    auto amount = [](std::uint64_t bytes) { return QString::fromStdString(format::bytes(bytes)); };
    list.push_back({levelColour(), 1, shown("Used") + " " + amount(figures_.usedOnly), {}});
    if (figures_.cleanableShown != 0)
        list.push_back({Token::accent, 1, shown("Can be cleaned") + " " + amount(figures_.cleanableShown),
                        shown("Junk Kelvo found: caches, logs, old installers and build folders that come back on "
                              "their own or aren't needed.")});
    if (disk_.available < disk_.availableForImportant)
        list.push_back({levelColour(), 0.35, shown("Purgeable") + " " + amount(figures_.purgeable),
                        shown("Space macOS frees on its own when it needs it (iCloud copies, managed caches). Kelvo "
                              "doesn't count it as junk.")});
    list.push_back({Token::neutralSoft, 1, shown("Free") + " " + amount(disk_.available), {}});
    return list;
}

QStringList DiskBar::legend() const {
    QStringList texts;
    for (const Entry& entry : entries()) texts << entry.text;
    return texts;
}

LegendPlaces DiskBar::legendPlaces() const { return legendPlaces(width()); }

// Measures the same texts `paint` draws, in the same fonts. `placeLegend` works from a top of
// zero, so the places are moved below the bar afterwards.
LegendPlaces DiskBar::legendPlaces(double width) const {
    QFontMetricsF caption(themeFont(FontRole::caption));
    std::vector<double> textWidths;
    for (const Entry& entry : entries()) textWidths.push_back(caption.horizontalAdvance(entry.text));
    double percentWidth = QFontMetricsF(themeFont(FontRole::captionEmphasis)).horizontalAdvance(percentText());
    LegendPlaces places = placeLegend(textWidths, percentWidth, width);
    for (QRectF& place : places.entries) place.translate(0, kLegendTop);
    places.percent.translate(0, kLegendTop);
    return places;
}

void DiskBar::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    QColor level = colours.color(levelColour());
    QColor levelFaint = level;
    levelFaint.setAlphaF(levelFaint.alphaF() * 0.35f);
    double width = this->width();

    // Segments from fractions of the total; the free segment takes the rest.
    double x = 0;
    // Each segment moves `x` on by its length plus a 2 point gap. At width 600, segments of 360
    // and 60 leave `x` at 424, so the free part is 176 long instead of 180: it absorbs the gaps.
    auto segment = [&](double length, QColor colour) {
        fillRounded(painter, QRectF(x, 0, length, kBar), 3, colour);
        x += length + 2;
    };
    const Segments lengths = segments(width);
    segment(lengths.used, level);
    // A segment of one point or less is left out together with its gap, though its legend entry
    // may still be listed.
    if (lengths.cleanable > 1) segment(lengths.cleanable, colours.color(Token::accent));
    if (lengths.purgeable > 1) segment(lengths.purgeable, levelFaint);
    if (x < width) fillRounded(painter, QRectF(x, 0, width - x, kBar), 3, colours.color(Token::neutralSoft));

    // Legend and percentage.
    QFont caption = themeFont(FontRole::caption);
    QFontMetricsF metrics(caption);
    const LegendPlaces places = legendPlaces(width);
    const std::vector<Entry> listed = entries();
    // Rebuilt on every paint, so the tooltip areas follow the legend when it wraps differently or
    // its entries change.
    helpAreas_.clear();
    painter.setFont(caption);
    for (std::size_t index = 0; index < listed.size(); ++index) {
        const Entry& entry = listed[index];
        // `legendPlaces` makes one place for each of the same `entries()`, in the same order, so
        // one index serves both lists.
        const QRectF& place = places.entries[index];
        QColor swatch = colours.color(entry.colour);
        swatch.setAlphaF(swatch.alphaF() * float(entry.opacity));
        fillRounded(painter, QRectF(place.left(), place.top() + 4, 8, 8), 2, swatch);
        painter.setPen(colours.color(Token::textSecondary));
        const double textWidth = std::max(0.0, place.width() - kLegendSwatch);
        // One point wider than the text so rounding never clips its last letter.
        painter.drawText(QRectF(place.left() + kLegendSwatch, place.top(), textWidth + 1, place.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(entry.text, Qt::ElideRight, textWidth));
        if (!entry.help.isEmpty()) helpAreas_.emplace_back(place, entry.help);
    }
    painter.setFont(themeFont(FontRole::captionEmphasis));
    painter.setPen(level);
    painter.drawText(places.percent.adjusted(-1, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter, percentText());

    if (figures_.level == DiskLevel::healthy) return;
    // Repeats the 6 + 4 offset from `heightForWidth`; changing one without the other would cut the
    // line off or leave a gap.
    QRectF line(0, places.percent.top() + places.height + 6 + 4, width, kLevelLine);
    QColor soft = colours.color(figures_.level == DiskLevel::filling ? Token::warningSoft : Token::dangerSoft);
    fillRounded(painter, line, 8, soft);
    paintSymbol(painter, QRectF(line.left() + 8, line.top(), 16, line.height()),
                figures_.level == DiskLevel::filling ? "exclamationmark.circle.fill" : "exclamationmark.triangle.fill",
                13, level);
    // The free amount stays whole at the right; the message gets what is left.
    const QString free = QString::fromStdString(format::bytes(disk_.available)) + " free";
    const double freeWidth = QFontMetricsF(themeFont(FontRole::calloutEmphasis)).horizontalAdvance(free);
    // Starts after the symbol and stops 12 points before the free amount. At width 600 with an 80
    // point amount it runs from 30 to 500. On a very narrow bar the width can turn negative, hence
    // the floor of zero for eliding.
    const QRectF message = line.adjusted(30, 0, -8 - freeWidth - 12, 0);
    painter.setFont(themeFont(FontRole::callout));
    painter.setPen(colours.color(Token::textPrimary));
    painter.drawText(message, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(themeFont(FontRole::callout))
                         .elidedText(shown(figures_.level.message()), Qt::ElideRight, std::max(0.0, message.width())));
    painter.setFont(themeFont(FontRole::calloutEmphasis));
    painter.setPen(level);
    painter.drawText(line.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, free);
}

// Help positions and the recorded areas are both in widget coordinates, so they compare directly.
// Outside the areas an open tooltip is hidden, and the event still counts as handled.
bool DiskBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [area, text] : helpAreas_)
            if (area.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), plainToolTip(text), this);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    return PaintedWidget::event(event);
}

}  // namespace kelvo::app
