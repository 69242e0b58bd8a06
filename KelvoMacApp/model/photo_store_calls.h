/*
 * Puts a virtual interface between the photos model and its database, so the model owns either the
 * real store or a substitute through one base pointer. Arguments come in by value and are moved
 * on, and nothing here waits or looks at a result. A failure therefore reaches the caller only
 * through the future it gets back.
 */
#pragma once
// The photo store operations the photos model calls, each returning the
// store's future. `LibraryStoreCalls` forwards to KelvoKit's LibraryStore;
// tests put a gate in front of one to hold a call.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelvoKit/KelvoStore/library_store.h"

namespace kelvo::app {

class PhotoStoreCalls {
public:
    // Virtual because the model deletes its store through a `unique_ptr<PhotoStoreCalls>`.
    virtual ~PhotoStoreCalls() = default;
    virtual kit::StoreFuture<void> replaceAllAssets(std::vector<kit::AssetRecord> records) = 0;
    virtual kit::StoreFuture<std::unordered_map<std::string, kit::ImageSignals>> allSignals() = 0;
    virtual kit::StoreFuture<void> saveSignals(std::vector<kit::ImageSignals> signals) = 0;
    virtual kit::StoreFuture<std::unordered_map<std::string, kit::DecisionRecord>> decisions() = 0;
    virtual kit::StoreFuture<void> setDecision(kit::DecisionRecord record) = 0;
    virtual kit::StoreFuture<void> addReceipt(kit::DeletionReceipt receipt) = 0;
    // The deletion code passes every selected id here, also those the library no longer held, so
    // stale rows leave too.
    virtual kit::StoreFuture<void> removeAssets(std::vector<std::string> ids) = 0;
};

// Adds no state or locking of its own: each call goes straight to the shared store.
class LibraryStoreCalls final : public PhotoStoreCalls {
public:
    // `store` must not be null, as the calls use it unchecked; `openLibraryStore` builds this only
    // after a successful open.
    explicit LibraryStoreCalls(std::shared_ptr<kit::LibraryStore> store) : store_(std::move(store)) {}
    kit::StoreFuture<void> replaceAllAssets(std::vector<kit::AssetRecord> records) override {
        return store_->replaceAllAssets(std::move(records));
    }
    kit::StoreFuture<std::unordered_map<std::string, kit::ImageSignals>> allSignals() override {
        return store_->allSignals();
    }
    kit::StoreFuture<void> saveSignals(std::vector<kit::ImageSignals> signals) override {
        return store_->saveSignals(std::move(signals));
    }
    kit::StoreFuture<std::unordered_map<std::string, kit::DecisionRecord>> decisions() override {
        return store_->decisions();
    }
    kit::StoreFuture<void> setDecision(kit::DecisionRecord record) override {
        return store_->setDecision(std::move(record));
    }
    kit::StoreFuture<void> addReceipt(kit::DeletionReceipt receipt) override {
        return store_->addReceipt(std::move(receipt));
    }
    kit::StoreFuture<void> removeAssets(std::vector<std::string> ids) override {
        return store_->removeAssets(std::move(ids));
    }

private:
    std::shared_ptr<kit::LibraryStore> store_;
};

}  // namespace kelvo::app
