#pragma once
// Reads the resource rows of assets for FolderPhotoPlatform::assetResources.
// Indexing asks once per asset, in the order of the fetch just made; one
// read transaction per asset (its locks and its look at the write-ahead log)
// cost more than the look-up itself. So the reader remembers the order of
// the latest fetch (the assets' row ids) and reads the rows of the next
// kWindow assets of it in one transaction. A caller asking out of that order
// gets a look-up of its own. Any change made through this connection drops
// what was read ahead; another process's change shows within one window,
// as with a fetch result, which is also read once.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_database.h"

namespace kelvo::platform {

struct ResourceRow {
    int type = 0;
    std::string path;
    std::string originalFilename;
};

class ResourceReader {
public:
    static constexpr std::size_t kWindow = 256;

    // A new fetch: its assets' row ids in the order given to the caller.
    void fetched(SqliteDatabase& db, std::vector<std::int64_t> rowids);
    // The asset's rows in resource order; empty when it has none or they cannot be read.
    std::vector<ResourceRow> rows(SqliteDatabase& db, const std::string& assetId);

private:
    struct Ahead {
        std::string assetId;  // empty when the asset's row is gone
        std::vector<ResourceRow> rows;
    };
    bool readAhead(SqliteDatabase& db);
    std::vector<ResourceRow> lookUp(SqliteDatabase& db, const std::string& assetId);

    std::optional<SqliteStatement> byId_;
    std::optional<SqliteStatement> byRowid_;
    std::vector<std::int64_t> order_;
    std::size_t next_ = 0;  // the position in order_ of ahead_.front()
    std::deque<Ahead> ahead_;
    std::int64_t changesSeen_ = 0;  // the connection's total changes when ahead_ was read
};

}  // namespace kelvo::platform
