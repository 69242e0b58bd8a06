/*
 * Turns the library's callback for a photo's image into a plain blocking call, then checks the
 * picture and copies it into a matrix.
 */
#include "KelvoKit/KelvoAnalysis/analysis_rendition.h"

#include <cstring>
#include <future>

namespace kelvo::kit {

std::optional<cv::Mat> analysis_rendition(platform::PhotoPlatform& library, const std::string& id) {
    const auto assets = library.fetchAssetsWithLocalIdentifiers({id}, std::nullopt);
    if (assets.empty()) return std::nullopt;
    // The handler is called exactly once, on any thread.
    std::promise<std::optional<platform::PhotoImage>> delivered;
    auto image = delivered.get_future();
    library.requestImage(assets.front(),
                         platform::PhotoImageRequest{kAnalysisSide, kAnalysisSide, platform::PhotoContentMode::aspectFit,
                                                     false},
                         [&delivered](std::optional<platform::PhotoImage> picture) {
                             delivered.set_value(std::move(picture));
                         });
    // The handler writes to a promise in this frame, so the function must wait here. A caller that
    // blocks the thread meant to run the handler would wait for ever.
    auto picture = image.get();
    // A 384 x 256 picture needs 294912 bytes; with fewer, the copy below would read past the end.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->bgr.size() < static_cast<std::size_t>(picture->width) * picture->height * 3)
        return std::nullopt;
    cv::Mat bgr(picture->height, picture->width, CV_8UC3);
    std::memcpy(bgr.data, picture->bgr.data(), bgr.total() * 3);
    return bgr;
}

}  // namespace kelvo::kit
