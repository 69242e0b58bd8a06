#pragma once
// A colour with a light and a dark value, resolved for the appearance in
// which it is painted; nothing is rebuilt when the appearance changes.

#include <QColor>

#include "KelvoDesignTokens/rgba.h"
#include "KelvoDesignTokens/token_pair.h"

namespace kelvo::app {

enum class Appearance { light, dark };

struct DynamicColor {
    QColor light;
    QColor dark;

    static QColor fromRGBA(const RGBA& colour) { return QColor::fromRgbF(float(colour.r), float(colour.g), float(colour.b), float(colour.a)); }
    static DynamicColor of(const TokenPair& pair) { return {fromRGBA(pair.light), fromRGBA(pair.dark)}; }

    QColor resolved(Appearance appearance) const { return appearance == Appearance::dark ? dark : light; }
    bool operator==(const DynamicColor&) const = default;
};

}  // namespace kelvo::app
