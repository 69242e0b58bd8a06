#pragma once
// The floor the store is measured against: the same rows written and read by
// a bare loop of sqlite3 calls on a file opened with the store's flags and
// pragmas and made with its schema. A write is one transaction with one
// prepared statement; a read steps one statement and copies the columns out
// into plain rows, the least any reader must do to hold them.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/image_signals.h"

namespace kelvo::bench {

class StoreFloor {
public:
    explicit StoreFloor(const std::string& path);
    ~StoreFloor();
    StoreFloor(const StoreFloor&) = delete;
    StoreFloor& operator=(const StoreFloor&) = delete;

    void writeAssets(const std::vector<kit::AssetRecord>& records);
    // One transaction per `batch` signals, as the app saves them.
    void writeSignals(const std::vector<kit::ImageSignals>& signals, std::size_t batch);
    // The number of rows read.
    std::size_t readAssets();
    std::size_t readSignals();

private:
    void exec(const char* sql);

    sqlite3* db_ = nullptr;
};

}  // namespace kelvo::bench
