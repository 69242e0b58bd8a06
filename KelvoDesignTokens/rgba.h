#pragma once
// A colour as gamma-encoded sRGB doubles with a separate alpha. Channels are
// meant to lie in 0...1, but nothing here clamps them: mixing past 1 is how a
// caller extrapolates, and the contrast repair relies on exact arithmetic.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvo {

struct RGBA {
    double r;
    double g;
    double b;
    double a;

    // An opaque-or-not colour from 0xRRGGBB; each channel is its byte / 255.
    // The top byte of `hex` is ignored: it never carries alpha.
    static constexpr RGBA hex(std::uint32_t hex, double alpha) {
        return {double((hex >> 16) & 0xFF) / 255.0, double((hex >> 8) & 0xFF) / 255.0,
                double(hex & 0xFF) / 255.0, alpha};
    }

    // The same colour with its alpha replaced (not multiplied).
    constexpr RGBA opacity(double alpha) const { return {r, g, b, alpha}; }

    // This colour composited onto `background` as if the background were
    // opaque; the background's alpha is not read and the result is opaque.
    constexpr RGBA over(RGBA background) const {
        return {background.r * (1 - a) + r * a, background.g * (1 - a) + g * a,
                background.b * (1 - a) + b * a, 1};
    }

    // Each channel, alpha included, moved `amount` of the way toward `other`.
    // The amount is not clamped.
    constexpr RGBA mix(RGBA other, double amount) const {
        return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount,
                a + (other.a - a) * amount};
    }

    // Floating-point equality per channel: 0 equals -0, NaN equals nothing.
    constexpr bool operator==(const RGBA&) const = default;
};

inline constexpr RGBA kWhite{1, 1, 1, 1};
inline constexpr RGBA kBlack{0, 0, 0, 1};

// Feeds r, g, b, a in that order.
void hashAppend(std::size_t& seed, const RGBA& colour);

}  // namespace kelvo

template <>
struct std::hash<kelvo::RGBA> {
    std::size_t operator()(const kelvo::RGBA& colour) const {
        std::size_t seed = 0;
        kelvo::hashAppend(seed, colour);
        return seed;
    }
};
