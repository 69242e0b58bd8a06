/*
 * Scales feature prints to unit length and measures how far apart two prints lie, so that scaled
 * prints are compared by direction and not by magnitude.
 */
#include "KelvoKit/KelvoAnalysis/vector_math.h"

#include <cmath>
#include <limits>

namespace kelvo::kit::VectorMath {

std::vector<float> normalized(std::vector<float> v) {
    float s = 0;
    for (float x : v) s += x * x;
    // Also false for a NaN sum, so such a vector is returned as it came.
    if (s > 0) {
        const float length = std::sqrt(s);
        for (float& x : v) x /= length;
    }
    return v;
}

float distance(std::span<const float> a, std::span<const float> b) {
    if (a.empty() || a.size() != b.size()) return std::numeric_limits<float>::infinity();
    float s = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float d = a[i] - b[i];
        s += d * d;
    }
    return std::sqrt(s);
}

}  // namespace kelvo::kit::VectorMath
