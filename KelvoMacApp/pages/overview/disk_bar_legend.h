#pragma once
// Where the disk bar's legend goes: its entries left to right, the used
// percentage at the right of the first line. An entry that would run into
// the percentage or the edge starts a new line; one too wide for a line of
// its own is cut to the line (its text is elided when drawn).

#include <QRectF>

#include <vector>

namespace kelvo::app {

inline constexpr double kLegendLine = 16;   // one line's height
inline constexpr double kLegendSwatch = 12;  // the swatch and its gap before the text

struct LegendPlaces {
    std::vector<QRectF> entries;  // each entry's swatch and text, in order
    QRectF percent;
    double height = 0;  // of all the lines
};

// `textWidths` are the entries' text widths; the places start at the top
// left corner of a legend `width` wide.
LegendPlaces placeLegend(const std::vector<double>& textWidths, double percentWidth, double width);

}  // namespace kelvo::app
