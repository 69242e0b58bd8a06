#pragma once
// The start-up disk's capacity as one segmented bar with a legend, the used
// percentage and, when the disk fills up, a coloured warning line. One
// accessible element labelled "Startup disk, … free of …. <level message>".
// The legend wraps onto more lines where the width is short, and the height
// follows the width.

#include <QRectF>

#include <vector>

#include "KelvoMacApp/model/disk_info.h"
#include "KelvoMacApp/pages/overview/disk_bar_figures.h"
#include "KelvoMacApp/pages/overview/disk_bar_legend.h"
#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

class DiskBar : public PaintedWidget {
public:
    DiskBar(const ThemeStore& theme, DiskInfo disk, std::uint64_t cleanable, QWidget* parent = nullptr);

    // Takes new figures; repaints (and asks for a new height) only when what
    // the bar shows at its width changed. True when it did.
    bool setDisk(DiskInfo disk, std::uint64_t cleanable);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
    QString accessibleValue() const override;
    // The legend's texts in order ("Used 12 GB", ...), for tests.
    QStringList legend() const;
    // Where the legend's entries and the percentage are drawn at the
    // current width, in the widget's coordinates.
    LegendPlaces legendPlaces() const;

protected:
    void paint(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    // What the bar shows at its current width: equal looks paint the same.
    struct Look {
        QStringList legend;
        QString percent;
        QString label;
        DiskLevel level;
        std::vector<long> segmentQuarterPoints;

        bool operator==(const Look&) const = default;
    };
    struct Segments {
        double used;
        double cleanable;
        double purgeable;
    };
    struct Entry {
        Token colour;
        double opacity;
        QString text;
        QString help;
    };
    std::vector<Entry> entries() const;
    Token levelColour() const;
    LegendPlaces legendPlaces(double width) const;
    QString percentText() const;
    Segments segments(double width) const;
    Look look() const;

    DiskInfo disk_;
    DiskBarFigures figures_;
    std::vector<std::pair<QRectF, QString>> helpAreas_;
};

}  // namespace kelvo::app
