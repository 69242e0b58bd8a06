// The photo store against its floor, in one run: replaceAllAssets,
// allAssets, saveSignals in batches of 200 and allSignals on a generated
// library, each next to the same rows written or read by bare sqlite3 calls
// (store_floor.h), on fresh files in the given folder each round. Then the heap the
// results of allAssets and allSignals hold, against their raw size.
//
//   kelvokit-store-bench <folder> [records=100000] [rounds=5]
//
// Prints one key=value line per operation (medians over the rounds) and one
// for memory.

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "KelvoKit/KelvoStore/library_store.h"
#include "engine/base/work_queue.h"
#include "bench/bench_support.h"
#include "bench/kelvokit/generated_library.h"
#include "bench/kelvokit/store_floor.h"

namespace {

namespace fs = std::filesystem;
using kelvo::bench::ms_since;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSignalsBatch = 200;

template <class T>
T await(kelvo::kit::StoreFuture<T> future) {
    auto result = future.get();
    if (!result) throw std::runtime_error(result.error().description());
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return ms_since(start);
}

using Times = std::map<std::string, std::vector<double>>;

constexpr int kReadsPerRound = 3;

// The floor's steps run on a worker thread of their own, the store's kind
// of serial executor, as the store runs its calls: both then allocate from a
// warm heap arena of a thread of their own.
double timedOn(kelvo::pool::WorkQueue& worker, const std::function<void()>& work) {
    return worker.submit([&] { return timed(work); }).get();
}

// Writes on fresh files, then reads that take turns between floor and store
// on the same machine state, several times a round (the reads are short and
// the machine is shared).
void measureRound(const fs::path& dir, const kelvo::bench::GeneratedLibrary& library, bool floorFirst,
                  kelvo::pool::WorkQueue& floorThread, Times& floorTimes, Times& storeTimes) {
    kelvo::bench::StoreFloor floor((dir / "floor.sqlite").string());
    auto store =
        kelvo::kit::LibraryStore::open((dir / "store.sqlite").string(), kelvo::kit::Calendar("UTC", "en_US")).value();
    const auto writeFloor = [&] {
        floorTimes["replaceAllAssets"].push_back(timedOn(floorThread, [&] { floor.writeAssets(library.records); }));
        floorTimes["saveSignals"].push_back(
            timedOn(floorThread, [&] { floor.writeSignals(library.signals, kSignalsBatch); }));
    };
    const auto writeStore = [&] {
        storeTimes["replaceAllAssets"].push_back(timed([&] { await(store->replaceAllAssets(library.records)); }));
        storeTimes["saveSignals"].push_back(timed([&] {
            for (std::size_t start = 0; start < library.signals.size(); start += kSignalsBatch) {
                const auto from = library.signals.begin() + static_cast<std::ptrdiff_t>(start);
                const auto to = library.signals.begin() +
                                static_cast<std::ptrdiff_t>(std::min(start + kSignalsBatch, library.signals.size()));
                await(store->saveSignals({from, to}));
            }
        }));
    };
    if (floorFirst) {
        writeFloor();
        writeStore();
    } else {
        writeStore();
        writeFloor();
    }
    for (int read = 0; read < kReadsPerRound; ++read) {
        floorTimes["allAssets"].push_back(timedOn(floorThread, [&] { floor.readAssets(); }));
        storeTimes["allAssets"].push_back(timed([&] { await(store->allAssets()); }));
        floorTimes["allSignals"].push_back(timedOn(floorThread, [&] { floor.readSignals(); }));
        storeTimes["allSignals"].push_back(timed([&] { await(store->allSignals()); }));
    }
}

// Heap in use after reading everything back, less before; per photo.
void measureMemory(const fs::path& file, const kelvo::bench::GeneratedLibrary& library) {
    auto store = kelvo::kit::LibraryStore::open(file.string(), kelvo::kit::Calendar("UTC", "en_US")).value();
    await(store->replaceAllAssets(library.records));
    await(store->saveSignals(library.signals));
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    auto assets = await(store->allAssets());
    auto signals = await(store->allSignals());
    const std::size_t held = mallinfo2().uordblks - before;

    std::size_t raw = 0;
    for (const auto& r : library.records) raw += kelvo::bench::rawSize(r);
    for (const auto& s : library.signals) raw += kelvo::bench::rawSize(s);
    const double photos = static_cast<double>(library.records.size());
    std::printf("memory records=%zu signals=%zu held_per_photo=%.0f raw_per_photo=%.0f ratio=%.2f\n", assets.size(),
                signals.size(), static_cast<double>(held) / photos, static_cast<double>(raw) / photos,
                static_cast<double>(held) / static_cast<double>(raw));
}

int run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvokit-store-bench <folder> [records] [rounds]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::size_t count = argc > 2 ? std::stoul(argv[2]) : 100'000;
    const int rounds = argc > 3 ? std::stoi(argv[3]) : 5;
    const auto library = kelvo::bench::generateLibrary(count, 1);

    kelvo::pool::WorkQueue floorThread(kelvo::pool::WorkQueue::kSerial);
    Times floorTimes;
    Times storeTimes;
    for (int round = 0; round < rounds; ++round) {
        const fs::path dir = folder / ("round-" + std::to_string(round));
        fs::create_directories(dir);
        // Alternate which writes first, so neither always meets a warmer cache.
        measureRound(dir, library, round % 2 == 0, floorThread, floorTimes, storeTimes);
        fs::remove_all(dir);
    }
    for (const char* op : {"replaceAllAssets", "allAssets", "saveSignals", "allSignals"}) {
        const double ours = kelvo::bench::median(storeTimes[op]);
        const double floor = kelvo::bench::median(floorTimes[op]);
        std::printf("op=%s records=%zu ours_ms=%.1f floor_ms=%.1f ratio=%.2f\n", op, count, ours, floor, ours / floor);
    }
    fs::create_directories(folder / "memory");
    measureMemory(folder / "memory" / "store.sqlite", library);
    fs::remove_all(folder / "memory");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvokit-store-bench: %s\n", e.what());
        return 1;
    }
}
