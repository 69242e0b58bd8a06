/*
 * Paints synthetic pictures with OpenCV: base scenes, variants of a given scene, and pages of text
 * resembling screenshots. scene and screenshot seed a fresh generator from seed_, the index and a
 * salt, so a picture does not depend on which were painted before it. The variants take a finished
 * scene and return a new image, leaving the input as it was. Most measures scale with the
 * picture's size, with lower limits for small ones.
 */
#include "KelvoKit/tools/kelvo_photos/scene_painter.h"

#include <algorithm>
#include <string>

#include <opencv2/imgproc.hpp>

namespace kelvo::photos_tool {

// The salt keeps the kinds apart: scene uses 1, nearIdentical 2 and screenshot 3, so equal numbers
// do not share one random sequence. A new kind needs its own salt.
std::mt19937_64 ScenePainter::random(std::uint64_t index, std::uint64_t salt) const {
    std::seed_seq seq{seed_, index, salt};
    return std::mt19937_64(seq);
}

// All the drawing shares one generator, so adding, removing or moving a draw changes everything
// painted after it.
cv::Mat ScenePainter::scene(std::uint64_t index) const {
    auto rng = random(index, 1);
    std::uniform_int_distribution<int> channel(0, 255);
    const cv::Vec3b top(static_cast<uchar>(channel(rng)), static_cast<uchar>(channel(rng)),
                        static_cast<uchar>(channel(rng)));
    const cv::Vec3b bottom(static_cast<uchar>(channel(rng)), static_cast<uchar>(channel(rng)),
                           static_cast<uchar>(channel(rng)));
    cv::Mat image(height_, width_, CV_8UC3);
    for (int y = 0; y < height_; ++y) {
        // Runs from 0 at the top row to 1 at the bottom; a channel going from 100 to 200 is 150
        // halfway. A one-row picture would divide by zero without the test.
        const double t = height_ > 1 ? static_cast<double>(y) / (height_ - 1) : 0;
        cv::Vec3b row;
        for (int c = 0; c < 3; ++c) row[c] = static_cast<uchar>(top[c] * (1 - t) + bottom[c] * t);
        image.row(y).setTo(row);
    }
    const int shapes = 4 + static_cast<int>(rng() % 6);
    // At 640 by 480 the unit is 60 and sizes run from 30 to 89. The minimum of 2 keeps the modulo
    // below from dividing by zero on tiny pictures.
    const int unit = std::max(2, std::min(width_, height_) / 8);
    for (int s = 0; s < shapes; ++s) {
        const cv::Scalar color(channel(rng), channel(rng), channel(rng));
        const cv::Point at(static_cast<int>(rng() % static_cast<std::uint64_t>(width_)),
                           static_cast<int>(rng() % static_cast<std::uint64_t>(height_)));
        const int size = unit / 2 + static_cast<int>(rng() % static_cast<std::uint64_t>(unit));
        if (rng() % 2) cv::circle(image, at, size, color, cv::FILLED, cv::LINE_AA);
        else cv::rectangle(image, cv::Rect(at.x, at.y, size * 2, size), color, cv::FILLED);
    }
    // Fine detail (grass, leaves, gravel), as in real photos: strokes about a
    // hundredth of the width long, so a sharp photo measures sharp at any size.
    const int stroke = std::max(2, width_ / 100);
    for (int s = 0; s < 400; ++s) {
        const cv::Point at(static_cast<int>(rng() % static_cast<std::uint64_t>(width_)),
                           static_cast<int>(rng() % static_cast<std::uint64_t>(height_)));
        // At a width of 640 the stroke is 6, so each line rises 6 pixels and leans between 6 left
        // and 6 right.
        const cv::Point to = at + cv::Point(static_cast<int>(rng() % (2 * stroke + 1)) - stroke, -stroke);
        cv::line(image, at, to, cv::Scalar(channel(rng), channel(rng), channel(rng)), std::max(1, stroke / 3));
    }
    return image;
}

cv::Mat ScenePainter::nearIdentical(const cv::Mat& scene, std::uint64_t shot) const {
    auto rng = random(shot, 2);
    // Shifts by whole pixels from -2 to 2 on each axis; the uncovered edge repeats the border
    // pixels.
    const double dx = static_cast<double>(rng() % 5) - 2, dy = static_cast<double>(rng() % 5) - 2;
    cv::Mat moved;
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
    cv::warpAffine(scene, moved, shift, scene.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat noise(scene.size(), CV_8UC3);
    // The upper bound is exclusive, so the noise adds 0 to 5 to a channel, and cv::add stops at
    // 255 instead of wrapping.
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(6));
    cv::add(moved, noise, moved);
    return moved;
}

// Shots count from 1, since 0 would give a zero sigma, which GaussianBlur does not accept with an
// empty kernel size. At 640 wide, shot 1 moves 2% right and 1% down, is 8% brighter and has sigma
// 0.8; shot 2 moves 3% left and 2% down, is 8% darker and has sigma 1.6. Later shots are thus
// softer.
cv::Mat ScenePainter::seriesFrame(const cv::Mat& scene, std::uint64_t shot) {
    const double step = static_cast<double>(shot);
    const double sign = shot % 2 ? 1 : -1;
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, sign * (0.01 + 0.01 * step) * scene.cols, 0, 1,
                           0.01 * step * scene.rows);
    cv::Mat moved, exposed, soft;
    cv::warpAffine(scene, moved, shift, scene.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    moved.convertTo(exposed, -1, 1 + 0.08 * sign, 0);
    cv::GaussianBlur(exposed, soft, cv::Size(0, 0), 0.8 * step * std::max(1.0, scene.cols / 640.0));
    return soft;
}

cv::Mat ScenePainter::blurred(const cv::Mat& scene) {
    cv::Mat out;
    // Tied to the shorter side so that large pictures blur as visibly as small ones: 1280 by 960
    // gives 24, while anything under 120 pixels gets 3.
    const double sigma = std::max(3.0, std::min(scene.cols, scene.rows) / 40.0);
    cv::GaussianBlur(scene, out, cv::Size(0, 0), sigma);
    return out;
}

cv::Mat ScenePainter::screenshot(std::uint64_t index) const {
    auto rng = random(index, 3);
    cv::Mat image(height_, width_, CV_8UC3, cv::Scalar(245, 245, 245));
    const double scale = std::max(0.3, height_ / 600.0);
    const int lineHeight = std::max(8, static_cast<int>(28 * scale));
    static const char* words[] = {"Settings", "Battery", "Storage", "Message", "Receipt", "Total", "Order",
                                  "Flight",   "Gate",    "Seat",    "Wi-Fi",   "Update",  "Calendar"};
    for (int y = lineHeight; y < height_ - 4; y += lineHeight) {
        std::string line;
        for (int w = 0; w < 4; ++w) line += std::string(words[rng() % std::size(words)]) + " ";
        cv::putText(image, line, cv::Point(8, y), cv::FONT_HERSHEY_SIMPLEX, 0.6 * scale, cv::Scalar(30, 30, 30), 1,
                    cv::LINE_AA);
    }
    return image;
}

}  // namespace kelvo::photos_tool
