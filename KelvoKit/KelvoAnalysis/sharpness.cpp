/*
 * Measures fine detail as the variance of a four-neighbour Laplacian over the inner pixels, in a
 * single pass.
 */
#include "KelvoKit/KelvoAnalysis/sharpness.h"

namespace kelvo::kit::Sharpness {

double laplacianVariance(std::span<const std::uint8_t> gray, std::int64_t width, std::int64_t height) {
    // Guarantees at least one inner pixel, so n is never 0 below. Dividing the size avoids a
    // product of width and height that could overflow.
    if (width <= 2 || height <= 2 || static_cast<std::int64_t>(gray.size()) / width < height) return 0;
    double n = 0, sum = 0, sumOfSquares = 0;
    for (std::int64_t y = 1; y < height - 1; ++y) {
        const std::uint8_t* above = gray.data() + (y - 1) * width;
        const std::uint8_t* row = above + width;
        const std::uint8_t* below = row + width;
        for (std::int64_t x = 1; x < width - 1; ++x) {
            // Flat areas give 0; a pixel of 10 among neighbours of 20 gives 80 - 40 = 40.
            const double l = static_cast<double>(row[x - 1]) + row[x + 1] + above[x] + below[x] - 4.0 * row[x];
            n += 1;
            sum += l;
            sumOfSquares += l * l;
        }
    }
    const double mean = sum / n;
    return sumOfSquares / n - mean * mean;
}

}  // namespace kelvo::kit::Sharpness
