#pragma once
// The photos model on fakes: a scripted photo library, analyses the test
// scripts (optionally held at a gate), and an in-memory photo store whose
// signal saves can be held until the test opens them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <map>
#include <string>
#include <vector>

#include "KelvoKit/KelvoPhotos/tests/fake_photo_platform.h"
#include "KelvoMacApp/model/photo_store_calls.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app::testing {

// A door that worker threads wait at: open, closed, or letting a counted
// number through.
class Gate {
public:
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void letThrough(int n) {
        {
            std::lock_guard lock(mutex_);
            permits_ += n;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_ || permits_ > 0; });
        if (!open_) --permits_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int permits_ = 0;
};

// The real store in memory, with saveSignals held at `saves` and recorded.
class GatedStore final : public PhotoStoreCalls {
public:
    explicit GatedStore(std::shared_ptr<kit::LibraryStore> store) : store_(std::move(store)), real_(store_) {}

    kit::StoreFuture<void> replaceAllAssets(std::vector<kit::AssetRecord> r) override {
        return real_.replaceAllAssets(std::move(r));
    }
    kit::StoreFuture<std::unordered_map<std::string, kit::ImageSignals>> allSignals() override {
        return real_.allSignals();
    }
    // Held on the store's side, as a slow disk would: the call returns at once.
    kit::StoreFuture<void> saveSignals(std::vector<kit::ImageSignals> signals) override {
        {
            std::lock_guard lock(mutex_);
            batches.push_back(signals.size());
        }
        return std::async(std::launch::async, [this, signals = std::move(signals)]() mutable {
            ++savesWaiting;
            saves.pass();
            --savesWaiting;
            return real_.saveSignals(std::move(signals)).get();
        });
    }
    kit::StoreFuture<std::unordered_map<std::string, kit::DecisionRecord>> decisions() override {
        return real_.decisions();
    }
    kit::StoreFuture<void> setDecision(kit::DecisionRecord record) override {
        return real_.setDecision(std::move(record));
    }
    kit::StoreFuture<void> addReceipt(kit::DeletionReceipt receipt) override {
        return real_.addReceipt(std::move(receipt));
    }
    kit::StoreFuture<void> removeAssets(std::vector<std::string> ids) override {
        return real_.removeAssets(std::move(ids));
    }

    std::vector<std::size_t> batchSizes() {
        std::lock_guard lock(mutex_);
        return batches;
    }

    Gate saves;
    std::atomic<int> savesWaiting = 0;

private:
    std::shared_ptr<kit::LibraryStore> store_;
    LibraryStoreCalls real_;
    std::mutex mutex_;
    std::vector<std::size_t> batches;
};

// Analyses as the test scripts them: a print per id (none: not on this
// computer), counted, optionally held at `gate`.
struct ScriptedAnalysis {
    std::map<std::string, std::vector<float>> prints;
    bool everyPhoto = false;  // every id gets a print of its own when not scripted
    Gate gate;
    std::atomic<int> started = 0;
    std::atomic<int> returned = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<int> onMainThread = 0;

    std::optional<kit::ImageSignals> operator()(const std::string& id);
};

inline kit::ImageSignals signalsFor(const std::string& id, std::vector<float> print) {
    return kit::ImageSignals(id, std::move(print), 0.5f, false, std::nullopt, 200.0, kit::ImageSignals::currentVersion);
}

struct PhotosFixture : ModelFixture {
    kelvo::testing::FakePhotoPlatform library;
    std::shared_ptr<kit::LibraryStore> store = *kit::LibraryStore::open(std::nullopt, kit::Calendar::current());
    GatedStore* gated = nullptr;
    ScriptedAnalysis analysis;
    bool storeOpens = true;

    // A photo (or video) in the library, `seconds` after a fixed moment, of `bytes`.
    void add(const std::string& id, double seconds = 0, std::int64_t bytes = 1'000'000,
             platform::MediaType mediaType = platform::MediaType::image, std::uint32_t subtypes = 0);
    void storeSignals(const std::string& id);

    std::unique_ptr<AppModel> makePhotos();
};

}  // namespace kelvo::app::testing
