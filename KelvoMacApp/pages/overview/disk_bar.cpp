#include "KelvoMacApp/pages/overview/disk_bar.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr double kBar = 10;
constexpr double kLegend = 16;
constexpr double kLevelLine = 28;
}  // namespace

DiskBar::DiskBar(const ThemeStore& theme, DiskInfo disk, std::uint64_t cleanable, QWidget* parent)
    : PaintedWidget(theme, parent), disk_(disk), figures_(diskBarFigures(disk, cleanable)) {
    setAccessibleName(shown(diskBarLabel(disk)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize DiskBar::sizeHint() const {
    double height = kBar + 6 + kLegend;
    if (figures_.level != DiskLevel::healthy) height += 6 + 4 + kLevelLine;
    return {600, int(height)};
}

QString DiskBar::accessibleValue() const { return QString::number(figures_.percentUsed) + "% used"; }

Token DiskBar::levelColour() const { return figures_.level == DiskLevel::healthy ? Token::success
                                            : figures_.level == DiskLevel::filling ? Token::warning
                                                                                   : Token::danger; }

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

void DiskBar::paint(QPainter& painter) {
    const ThemeStore& colours = theme();
    QColor level = colours.color(levelColour());
    QColor levelFaint = level;
    levelFaint.setAlphaF(levelFaint.alphaF() * 0.35f);
    double width = this->width();
    double denominator = std::max(1.0, double(disk_.total));

    // Segments from fractions of the total; the free segment takes the rest.
    double x = 0;
    auto segment = [&](double length, QColor colour) {
        fillRounded(painter, QRectF(x, 0, length, kBar), 3, colour);
        x += length + 2;
    };
    segment(std::max(0.0, double(figures_.usedOnly) / denominator * width), level);
    double cleanable = double(figures_.cleanableShown) / denominator * width;
    if (cleanable > 1) segment(cleanable, colours.color(Token::accent));
    double purgeable = double(figures_.purgeable) / denominator * width;
    if (purgeable > 1) segment(purgeable, levelFaint);
    if (x < width) fillRounded(painter, QRectF(x, 0, width - x, kBar), 3, colours.color(Token::neutralSoft));

    // Legend and percentage.
    QFont caption = themeFont(FontRole::caption);
    QFontMetricsF metrics(caption);
    double top = kBar + 6;
    double left = 0;
    helpAreas_.clear();
    painter.setFont(caption);
    for (const Entry& entry : entries()) {
        QColor swatch = colours.color(entry.colour);
        swatch.setAlphaF(swatch.alphaF() * float(entry.opacity));
        fillRounded(painter, QRectF(left, top + 4, 8, 8), 2, swatch);
        painter.setPen(colours.color(Token::textSecondary));
        double textWidth = metrics.horizontalAdvance(entry.text);
        QRectF area(left + 12, top, textWidth + 1, kLegend);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        if (!entry.help.isEmpty()) helpAreas_.emplace_back(QRectF(left, top, textWidth + 12, kLegend), entry.help);
        left += 12 + textWidth + 16;
    }
    painter.setFont(themeFont(FontRole::captionEmphasis));
    painter.setPen(level);
    painter.drawText(QRectF(0, top, width, kLegend), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(figures_.percentUsed) + "% used");

    if (figures_.level == DiskLevel::healthy) return;
    QRectF line(0, top + kLegend + 6 + 4, width, kLevelLine);
    QColor soft = colours.color(figures_.level == DiskLevel::filling ? Token::warningSoft : Token::dangerSoft);
    fillRounded(painter, line, 8, soft);
    paintSymbol(painter, QRectF(line.left() + 8, line.top(), 16, line.height()),
                figures_.level == DiskLevel::filling ? "exclamationmark.circle.fill" : "exclamationmark.triangle.fill",
                13, level);
    painter.setFont(themeFont(FontRole::callout));
    painter.setPen(colours.color(Token::textPrimary));
    painter.drawText(line.adjusted(30, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     shown(figures_.level.message()));
    painter.setFont(themeFont(FontRole::calloutEmphasis));
    painter.setPen(level);
    painter.drawText(line.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(format::bytes(disk_.available)) + " free");
}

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
