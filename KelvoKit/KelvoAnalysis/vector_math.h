#pragma once
// Unit length and distance of feature prints. Sums are 32-bit floats taken in
// index order (this file is built without -ffast-math), so every build gives
// the same bits.

#include <span>
#include <vector>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit::VectorMath {

// Every element divided by the square root of the sum of squares; unchanged
// when that sum is not above 0 (empty, all zeros, not a number).
KELVOKIT_API std::vector<float> normalized(std::vector<float> v);

// The Euclidean distance; positive infinity when `a` is empty or the lengths
// differ. Between 0 and 2 for unit-length prints.
KELVOKIT_API float distance(std::span<const float> a, std::span<const float> b);

}  // namespace kelvo::kit::VectorMath
