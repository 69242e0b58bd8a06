// kelvo-photo-analysis-bench distances SCENES | build PHOTOS | floor LIB THREADS
// - distances: the feature print's distances per class (copies, series
//   frames, unrelated scenes) on generated scenes, as percentiles;
// - build: SmartCleanBuilder.build over PHOTOS photos of one camera (one
//   pixel size), taken a second apart in bursts, median of 5 runs;
// - floor: the reduced decode and resize of `kelvo-photos analyze` for every
//   photo of the library, on THREADS threads, and nothing else.
// Prints key=value lines.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <random>
#include <string>

#include <tbb/parallel_for_each.h>
#include <tbb/task_arena.h>

#include "KelvoKit/KelvoAnalysis/smart_clean_builder.h"
#include "KelvoKit/KelvoAnalysis/vector_math.h"
#include "platform/photos/folder_photo_platform.h"
#include "platform/vision/opencv_image_requests.h"
#include "platform/vision/tests/calibration_set.h"

namespace {

using namespace kelvo;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes its own copy, so sorting leaves the caller's order alone. There must be at least one
// value, since the first, the last and size() - 1 are all read.
std::string percentiles(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    // The rank is cut down to a whole index, with no interpolation: for 10 values p50 is 0.5 * 9 =
    // 4.5, so index 4, and p95 is 8.55, so index 8, the second largest.
    auto at = [&](double p) { return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))]; };
    char line[160];
    std::snprintf(line, sizeof line, "n=%zu min=%.3f p5=%.3f p50=%.3f p95=%.3f max=%.3f", values.size(), values.front(),
                  at(0.05), at(0.5), at(0.95), values.back());
    return line;
}

int distances(int scenes) {
    const platform::OpenCvImageRequests requests;
    const auto d = platform::calibration::measure(requests, 2024, scenes, 1600, 1200);
    std::cout << "copies " << percentiles(d.copies()) << "\n  re-encoded " << percentiles(d.reencoded)
              << "\n  resized 97 % " << percentiles(d.resized) << "\nseries " << percentiles(d.series) << "\nunrelated "
              << percentiles(d.unrelated) << "\n";
    return 0;
}

// Only the builder's call is timed. The random generator starts from a fixed number, so repeated
// runs with the same count get the same photos.
int build(int photos) {
    std::mt19937 random(5);
    std::normal_distribution<float> jitter(0, 0.02f);
    std::vector<kit::AssetRecord> records;
    std::unordered_map<std::string, kit::ImageSignals> signals;
    std::vector<float> scene(299);
    double at = 1.7e9;
    for (int i = 0; i < photos; ++i) {
        // Shots within a burst are 1 apart, and the last shot of one burst is 61 from the first of
        // the next: photo 0 is at base + 61, photo 4 at base + 65, photo 5 at base + 126.
        if (i % 5 == 0) {  // a new scene every five shots, a minute later
            for (float& v : scene) v = std::uniform_real_distribution<float>(-1, 1)(random);
            at += 60;
        }
        at += 1;
        // The noise goes onto a copy, so each shot strays from the scene itself and the drift does
        // not add up over the burst.
        std::vector<float> print = scene;
        for (float& v : print) v += jitter(random);
        // The same id goes into the record and keys its signals, which ties the two collections
        // together.
        const std::string id = "P" + std::to_string(i);
        records.emplace_back(id, kit::MediaKind::photo, kit::Date{at}, 4032, 3024, 0,
                             3'000'000 + static_cast<std::int64_t>(random() % 50'000), true, false, false, false,
                             std::nullopt);
        signals.emplace(id, kit::ImageSignals(id, kit::VectorMath::normalized(print), 0.1f, false, std::nullopt,
                                              100 + random() % 400, 2));
    }
    const kit::SmartCleanBuilder builder{kit::SimilarityClusterer{0.45f, 0.08f, 180}, 100'000'000, 2'500'000};
    std::vector<double> times;
    std::size_t groups = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        const auto report = builder.build(records, signals, {}, {});
        times.push_back(seconds_since(start));
        // Overwritten each round rather than summed, so the printed count is that of one build.
        groups = report.similar.size() + report.duplicates.size();
    }
    // Once the five times are sorted, index 2 is the median.
    std::sort(times.begin(), times.end());
    std::cout << "photos=" << photos << " groups=" << groups << " median_seconds=" << times[2] << "\n";
    return 0;
}

// Answers the process's exit code: 1 when the library cannot be opened, else 0. Opening and
// listing the library happen before the clock starts.
int floor(const std::string& library, int threads) {
    auto platform = platform::FolderPhotoPlatform::open(library, nullptr);
    if (!platform) {
        std::cerr << "floor: " << platform.error().message << "\n";
        return 1;
    }
    platform::PhotoFetchOptions options;
    options.mediaTypes = {platform::MediaType::image};
    const auto assets = (*platform)->fetchAssets(options);
    // Atomic because tasks on several threads add to it.
    std::atomic<long> decoded = 0;
    const auto start = Clock::now();
    // The arena caps how many threads take part, and the calling thread can be one of them.
    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_for_each(assets.begin(), assets.end(), [&](const platform::PhotoAsset& asset) {
            // Each task waits for its own callback, so a thread has one request open at a time and
            // the loop ends only after every image has been answered.
            std::promise<bool> done;
            (*platform)->requestImage(asset, {384, 384, platform::PhotoContentMode::aspectFit, false},
                                      [&](std::optional<platform::PhotoImage> image) { done.set_value(image.has_value()); });
            // Adds 1 for an image and 0 for an empty answer, so failures take up time but are not
            // counted.
            decoded += done.get_future().get();
        });
    });
    const double seconds = seconds_since(start);
    std::cout << "images=" << decoded << " seconds=" << seconds << " images_per_second=" << decoded / seconds << "\n";
    return 0;
}

}  // namespace

// A mode runs only with its exact number of arguments; anything else prints the usage and exits
// with 2, apart from the 1 of a library that did not open.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "distances" && argc == 3) return distances(std::stoi(argv[2]));
    if (mode == "build" && argc == 3) return build(std::stoi(argv[2]));
    if (mode == "floor" && argc == 4) return floor(argv[2], std::stoi(argv[3]));
    std::cerr << "usage: kelvo-photo-analysis-bench distances SCENES | build PHOTOS | floor LIB THREADS\n";
    return 2;
}
