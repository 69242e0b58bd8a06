// The storage map store's questions for other callers: answered by the
// engine on the pool, kept nowhere.

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/storage_map_store.h"

namespace kelvo::app {

namespace {
// Background work is set up outside coroutine bodies (see README).
QFuture<LargeFileList> largeFilesOffMain(QThreadPool& pool, EngineHandle engine, std::uint32_t limit,
                                         std::uint64_t minBytes) {
    // The closure holds its own engine handle and nothing of the store, so the task does not
    // depend on the store while it runs.
    return offMain(pool, [engine = std::move(engine), limit, minBytes] {
        LargeFileList found{.nodes = engine->mapLargestFiles(limit, minBytes), .refusals = {}};
        // One entry per node, absent refusals included: `refusals[i]` belongs to `nodes[i]`, and
        // skipping an empty one would shift the rest.
        for (const auto& file : found.nodes) found.refusals.push_back(engine->refusal(file.path));
        return found;
    });
}
}  // namespace

QCoro::Task<std::vector<std::string>> StorageMapStore::lockedLocations() {
    // Without an engine the list is empty, which callers can't tell from an engine that found no
    // locked location.
    if (!engine_) co_return {};
    QFuture<std::vector<std::string>> reading =
        offMain(model_.pool(), &client::KelvoEngineProtocol::lockedLocations, engine_);
    // Nothing of the store is touched after this wait, which is why no check that the model still
    // lives follows it.
    std::vector<std::string> locations = co_await reading;
    co_return locations;
}

// The path is taken by value and moved into the task, as the caller's string may be gone before
// the engine reads it.
QCoro::Task<std::optional<std::uint64_t>> StorageMapStore::measure(std::string path) {
    if (!engine_) co_return std::nullopt;
    QFuture<std::optional<std::uint64_t>> sizing =
        offMain(model_.pool(), &client::KelvoEngineProtocol::pathSize, engine_, std::move(path));
    std::optional<std::uint64_t> size = co_await sizing;
    co_return size;
}

QCoro::Task<LargeFileList> StorageMapStore::findLargeFiles(std::uint32_t limit, std::uint64_t minBytes) {
    if (!engine_) co_return {};
    QFuture<LargeFileList> reading = largeFilesOffMain(model_.pool(), engine_, limit, minBytes);
    LargeFileList found = co_await reading;
    co_return found;
}

}  // namespace kelvo::app
