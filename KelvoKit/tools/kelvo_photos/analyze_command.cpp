// analyze: every indexed photo without current signals, analysed on its
// 384 x 384 rendition, at most N at a time (4 by default, as the app), the
// signals saved in batches of 200. A photo without a rendition on this
// computer is not analysed and is tried again next time. Prints
// {"analyzed","notAnalyzed","seconds","imagesPerSecond"}.

#include <atomic>
#include <chrono>
#include <expected>
#include <mutex>
#include <ostream>

#include <tbb/parallel_for_each.h>
#include <tbb/task_arena.h>

#include "KelvoKit/KelvoAnalysis/analysis_rendition.h"
#include "KelvoKit/KelvoAnalysis/image_analyzer.h"
#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"
#include "platform/vision/opencv_image_requests.h"

namespace kelvo::photos_tool {

namespace {

constexpr long long kAppAnalyses = 4;
constexpr std::size_t kSignalsBatch = 200;

// Signals waiting to be saved; whoever fills a batch saves it.
class PendingSignals {
public:
    explicit PendingSignals(kit::LibraryStore& store) : store_(store) {}

    void add(kit::ImageSignals signals) {
        std::vector<kit::ImageSignals> full;
        {
            std::lock_guard lock(mutex_);
            batch_.push_back(std::move(signals));
            if (batch_.size() < kSignalsBatch) return;
            full.swap(batch_);
        }
        save(std::move(full));
    }

    // The rest; the first store failure, if any.
    std::optional<std::string> finish() {
        save(std::move(batch_));
        return failure_;
    }

private:
    void save(std::vector<kit::ImageSignals> signals) {
        if (signals.empty()) return;
        auto saved = store_.saveSignals(std::move(signals)).get();
        std::lock_guard lock(mutex_);
        if (!saved && !failure_) failure_ = "photo store: " + saved.error().description();
    }

    kit::LibraryStore& store_;
    std::mutex mutex_;
    std::vector<kit::ImageSignals> batch_;
    std::optional<std::string> failure_;
};

// The indexed photos without current signals. The records and signals read
// to find them are let go on return, before any picture is decoded.
std::expected<std::vector<std::string>, std::string> photos_without_signals(kit::LibraryStore& store) {
    auto assets = store.allAssets().get();
    if (!assets) return std::unexpected("photo store: " + assets.error().description());
    auto stored = store.allSignals().get();
    if (!stored) return std::unexpected("photo store: " + stored.error().description());
    std::vector<std::string> todo;
    for (const auto& r : *assets)
        if (r.kind == kit::MediaKind::photo && !stored->contains(r.id)) todo.push_back(r.id);
    return todo;
}

}  // namespace

int analyze_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"library", "threads"}, {});
    if (!args) return fail(invocation, kUsage, args.error());
    const auto threads = parse_integer(args->value("threads").value_or(std::to_string(kAppAnalyses)));
    if (!args->positional.empty() || !threads || *threads < 1 || *threads > 256)
        return fail(invocation, kUsage, "analyze takes only --library LIB and --threads N (1 to 256)");
    auto library = open_library(args->value("library"), invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    auto store = open_store();
    if (!store) return fail(invocation, kFailure, store.error());

    const auto todo = photos_without_signals(**store);
    if (!todo) return fail(invocation, kFailure, todo.error());

    const auto started = std::chrono::steady_clock::now();
    const platform::OpenCvImageRequests requests;
    const kit::ImageAnalyzer analyzer(requests);
    PendingSignals pending(**store);
    std::atomic<long long> analyzed = 0, notAnalyzed = 0;
    tbb::task_arena arena(static_cast<int>(*threads));
    arena.execute([&] {
        tbb::parallel_for_each(todo->begin(), todo->end(), [&](const std::string& id) {
            try {
                auto picture = kit::analysis_rendition(**library, id);
                if (!picture) {
                    ++notAnalyzed;
                    return;
                }
                pending.add(analyzer.analyze(*picture, id));
                ++analyzed;
            } catch (const std::exception&) {
                ++notAnalyzed;  // as the app: no signals, tried again next time
            }
        });
    });
    const auto failure = pending.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    invocation.out << json_line(nlohmann::ordered_json{{"analyzed", analyzed.load()},
                                             {"notAnalyzed", notAnalyzed.load()},
                                             {"seconds", seconds},
                                             {"imagesPerSecond", seconds > 0 ? analyzed.load() / seconds : 0.0}})
                   << "\n";
    return failure ? fail(invocation, kFailure, *failure) : kDone;
}

}  // namespace kelvo::photos_tool
