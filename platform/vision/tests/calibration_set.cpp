/*
 * Draws synthetic scenes, derives altered pictures from each and records how far their feature
 * prints lie from the original's. The measure function drives the work: it takes a scene's print
 * through print_of, does the same for each variant and files the distance under that kind of
 * change. Variants are made at full size and shrunk by rendition inside print_of, so they pass
 * through the same reduction as the original. A request that fails gives an empty print, which
 * becomes an infinite distance and not an error. The only thing carried from one scene to the next
 * is the previous print.
 */
#include "platform/vision/tests/calibration_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace kelvo::platform::calibration {

namespace {

// Reads the bytes as 32-bit floats without consulting the element type, so the requests passed in
// must answer float32 prints.
std::vector<float> print_of(const ImageRequests& requests, const cv::Mat& image) {
    auto observation = requests.feature_print(rendition(image));
    if (!observation) return {};
    std::vector<float> values(observation->data.size() / sizeof(float));
    std::memcpy(values.data(), observation->data.data(), values.size() * sizeof(float));
    return values;
}

float distance(const std::vector<float>& a, const std::vector<float>& b) {
    // Infinity exceeds any upper limit, so a failed print can't pass for a close copy; two empty
    // prints would otherwise sum to a distance of 0.
    if (a.empty() || a.size() != b.size()) return INFINITY;
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

cv::Mat reencoded(const cv::Mat& image, int quality) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    return cv::imdecode(bytes, cv::IMREAD_COLOR);
}

cv::Mat resized(const cv::Mat& image, double factor) {
    cv::Mat out;
    cv::resize(image, out, cv::Size(), factor, factor, cv::INTER_AREA);
    return out;
}

cv::Mat shifted(const cv::Mat& image, double fraction_x, double fraction_y) {
    // A positive fraction moves the picture right or down: 0.01 of 1024 columns is 10.24 pixels,
    // and the linear interpolation below handles the part pixel.
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, fraction_x * image.cols, 0, 1, fraction_y * image.rows);
    cv::Mat out;
    // The strip uncovered by the shift repeats the edge pixels, since a black band would be a
    // change of its own.
    cv::warpAffine(image, out, shift, image.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

cv::Mat exposed(const cv::Mat& image, double gain) {
    cv::Mat out;
    // Depth -1 keeps 8 bits, and the result saturates: at gain 1.15 a value of 230 would be 264.5
    // and is stored as 255.
    image.convertTo(out, -1, gain, 0);
    return out;
}

cv::Mat softened(const cv::Mat& image, double sigma) {
    cv::Mat out;
    cv::GaussianBlur(image, out, cv::Size(0, 0), sigma);
    return out;
}

}  // namespace

// Seed and index together start the stream that places and colours the shapes. The draws are taken
// in sequence, so adding or moving one changes what follows it.
cv::Mat scene(std::uint64_t seed, std::uint64_t index, int width, int height) {
    std::seed_seq sequence{seed, index};
    std::mt19937_64 random(sequence);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto colour = [&] { return cv::Scalar(uniform(0, 255), uniform(0, 255), uniform(0, 255)); };

    cv::Mat image(height, width, CV_8UC3);
    const cv::Scalar top = colour(), bottom = colour(), ground = colour();
    const int horizon = static_cast<int>(height * uniform(0.3, 0.8));
    for (int y = 0; y < height; ++y) {
        // The divisor is at least 1, so a picture one row high doesn't divide by zero.
        const double t = static_cast<double>(y) / std::max(1, height - 1);
        image.row(y).setTo(y < horizon ? top * (1 - t) + bottom * t : ground * (0.7 + 0.3 * t));
    }
    const int shapes = 5 + static_cast<int>(random() % 8);
    // Shapes scale with the shorter side: 1024 x 768 gives a unit of 128 and sizes from 38 to 153
    // pixels.
    const int unit = std::min(width, height) / 6;
    for (int s = 0; s < shapes; ++s) {
        const cv::Point at(static_cast<int>(uniform(0, width)), static_cast<int>(uniform(0, height)));
        const int size = static_cast<int>(unit * uniform(0.3, 1.2));
        switch (random() % 3) {
            case 0: cv::circle(image, at, size, colour(), cv::FILLED, cv::LINE_AA); break;
            case 1: cv::rectangle(image, cv::Rect(at.x, at.y, size * 2, size), colour(), cv::FILLED); break;
            default:
                cv::line(image, at, at + cv::Point(size * 2, static_cast<int>(uniform(-size, size))), colour(),
                         std::max(2, size / 8), cv::LINE_AA);
        }
    }
    // Some texture, as real ground and foliage have.
    cv::Mat grain(height, width, CV_8UC3);
    // The grain is unsigned, so negative samples clip to 0 and the noise only ever brightens the
    // scene.
    cv::randn(grain, cv::Scalar::all(0), cv::Scalar::all(12));
    cv::GaussianBlur(grain, grain, cv::Size(0, 0), 1.5);
    cv::add(image, grain, image);
    return image;
}

cv::Mat rendition(const cv::Mat& image) {
    // Capped at 1 so that small pictures are never enlarged; 1024 x 768 gives 0.375 and comes out
    // as 384 x 288.
    const double scale = std::min(1.0, 384.0 / std::max(image.cols, image.rows));
    cv::Mat out;
    // A very thin picture could round down to no pixels on one side, which resize rejects, hence
    // the minimum of 1.
    cv::resize(image, out, cv::Size(std::max(1, static_cast<int>(image.cols * scale)),
                                    std::max(1, static_cast<int>(image.rows * scale))),
               0, 0, cv::INTER_AREA);
    return out;
}

std::vector<float> Distances::copies() const {
    std::vector<float> all = same;
    all.insert(all.end(), reencoded.begin(), reencoded.end());
    all.insert(all.end(), resized.begin(), resized.end());
    return all;
}

Distances measure(const ImageRequests& requests, std::uint64_t seed, int scenes, int width, int height) {
    Distances distances;
    std::vector<float> previous;
    for (int i = 0; i < scenes; ++i) {
        const cv::Mat original = scene(seed, static_cast<std::uint64_t>(i), width, height);
        const auto print = print_of(requests, original);
        // The clone's print is computed afresh from equal pixels, so this distance shows whether
        // the request is repeatable.
        distances.same.push_back(distance(print, print_of(requests, original.clone())));
        distances.reencoded.push_back(distance(print, print_of(requests, reencoded(original, 70))));
        distances.resized.push_back(distance(print, print_of(requests, resized(original, 0.97))));
        const double sign = i % 2 ? 1 : -1;
        const cv::Mat frames[] = {
            shifted(original, 0.01 * sign, 0.0),
            shifted(original, 0.02, 0.02 * sign),
            shifted(original, 0.03 * sign, -0.01),
            exposed(original, 0.85),
            exposed(original, 1.15),
            softened(original, 1.5),
            softened(exposed(shifted(original, 0.02 * sign, 0.01), 1.1), 1.0),
        };
        for (const cv::Mat& frame : frames) distances.series.push_back(distance(print, print_of(requests, frame)));
        // The first scene has no neighbour, so 16 scenes give at most 15 unrelated distances. An
        // empty previous print is skipped too.
        if (!previous.empty()) distances.unrelated.push_back(distance(print, previous));
        previous = print;
    }
    return distances;
}

}  // namespace kelvo::platform::calibration
