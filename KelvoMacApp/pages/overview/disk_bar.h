#pragma once
// The start-up disk's capacity as one segmented bar with a legend, the used
// percentage and, when the disk fills up, a coloured warning line. One
// accessible element labelled "Startup disk, … free of …. <level message>".

#include <QRectF>

#include <vector>

#include "KelvoMacApp/model/disk_info.h"
#include "KelvoMacApp/pages/overview/disk_bar_figures.h"
#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

class DiskBar : public PaintedWidget {
public:
    DiskBar(const ThemeStore& theme, DiskInfo disk, std::uint64_t cleanable, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
    QString accessibleValue() const override;
    // The legend's texts in order ("Used 12 GB", ...), for tests.
    QStringList legend() const;

protected:
    void paint(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    struct Entry {
        Token colour;
        double opacity;
        QString text;
        QString help;
    };
    std::vector<Entry> entries() const;
    Token levelColour() const;

    DiskInfo disk_;
    DiskBarFigures figures_;
    std::vector<std::pair<QRectF, QString>> helpAreas_;
};

}  // namespace kelvo::app
