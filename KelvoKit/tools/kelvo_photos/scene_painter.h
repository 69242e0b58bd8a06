#pragma once
// Procedural pictures for generated libraries: a scene is a gradient sky
// over ground with shapes, different for every index and the same for the
// same seed; variants of one scene are near-identical shots and blurred
// shots; screenshots are lines of text on a plain background.

#include <cstdint>
#include <random>

#include <opencv2/core.hpp>

namespace kelvo::photos_tool {

class ScenePainter {
public:
    ScenePainter(std::uint64_t seed, int width, int height) : seed_(seed), width_(width), height_(height) {}

    cv::Mat scene(std::uint64_t index) const;
    // The same scene a moment later: moved a few pixels, with sensor noise.
    cv::Mat nearIdentical(const cv::Mat& scene, std::uint64_t shot) const;
    // A later frame of a series (shot 1, 2, ...): the camera moved by 1 + shot
    // percent, the exposure changed and the focus softened a little.
    static cv::Mat seriesFrame(const cv::Mat& scene, std::uint64_t shot);
    // Out of focus: far below the sharpness a photo needs.
    static cv::Mat blurred(const cv::Mat& scene);
    cv::Mat screenshot(std::uint64_t index) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::mt19937_64 random(std::uint64_t index, std::uint64_t salt) const;

    std::uint64_t seed_;
    int width_;
    int height_;
};

}  // namespace kelvo::photos_tool
