#pragma once
// A rectangle of double-precision coordinates: origin and size, never rounded.

namespace kelvo {

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double area() const { return width * height; }

    // Same origin and same size, compared exactly.
    bool operator==(const Rect&) const = default;
};

}  // namespace kelvo
