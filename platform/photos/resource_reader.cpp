/*
 * Serves resource rows from a queue filled one window at a time. fetched() sets the order and
 * empties the queue; rows() refills it through readAhead(), takes the front entry when that is the
 * asset asked for, and otherwise falls back to lookUp(). next_ and the queue move together, and a
 * change in the connection's total changes voids both the order and the queue.
 */
#include "platform/photos/resource_reader.h"

#include <algorithm>

namespace kelvo::platform {

namespace {

ResourceRow rowOf(const SqliteStatement& statement, int first) {
    // The columns must follow as type, path, original_filename; lookUp() starts at 0, readAhead()
    // at 1 because its column 0 holds the asset id.
    return ResourceRow{static_cast<int>(statement.integer(first)), statement.text(first + 1), statement.text(first + 2)};
}

}  // namespace

void ResourceReader::fetched(SqliteDatabase& db, std::vector<std::int64_t> rowids) {
    order_ = std::move(rowids);
    next_ = 0;
    ahead_.clear();
    changesSeen_ = db.totalChanges();
}

std::vector<ResourceRow> ResourceReader::rows(SqliteDatabase& db, const std::string& assetId) {
    if (db.totalChanges() != changesSeen_) {
        // With order_ empty no read-ahead starts either, so each call goes to lookUp() until the
        // next fetched().
        order_.clear();
        ahead_.clear();
    }
    // Inside a write (autocommit off) each look-up is part of it already; a
    // fetch of one asset (or its last) is looked up without a transaction.
    if (ahead_.empty() && next_ + 1 < order_.size() && db.autocommit() && !readAhead(db)) {
        order_.clear();
        ahead_.clear();
    }
    if (!ahead_.empty() && ahead_.front().assetId == assetId) {
        auto found = std::move(ahead_.front().rows);
        ahead_.pop_front();
        ++next_;
        return found;
    }
    return lookUp(db, assetId);
}

bool ResourceReader::readAhead(SqliteDatabase& db) {
    if (!byRowid_) {
        // One row with nulls for an asset without resources, none for an asset gone.
        auto prepared = db.prepare(
            "SELECT a.id, r.type, r.path, r.original_filename FROM assets a "
            "LEFT JOIN resources r ON r.asset_id = a.id WHERE a.rowid = ? ORDER BY r.ordinal");
        if (!prepared) return false;
        byRowid_.emplace(std::move(*prepared));
    }
    if (!db.execute("BEGIN")) return false;
    // With 600 row ids the windows are 0-255, 256-511 and 512-599, the last cut by min(600, 768).
    const std::size_t end = std::min(order_.size(), next_ + kWindow);
    bool ok = true;
    for (std::size_t i = next_; i < end && ok; ++i) {
        // Added before stepping, so even an asset that is gone takes a place and ahead_ stays in
        // line with order_.
        Ahead& entry = ahead_.emplace_back();
        const SqliteValue rowid{order_[i]};
        ok = byRowid_->bind({&rowid, 1}).has_value();
        while (ok) {
            auto row = byRowid_->step();
            if (!row) ok = false;
            if (!row || !*row) break;
            entry.assetId = byRowid_->text(0);
            if (!byRowid_->isNull(1)) entry.rows.push_back(rowOf(*byRowid_, 1));
        }
    }
    // Ends the read before anything else may write.
    byRowid_->bind({});
    // COMMIT stands left of && so that it runs after a failed read too; otherwise the transaction
    // would stay open.
    ok = db.execute("COMMIT").has_value() && ok;
    changesSeen_ = db.totalChanges();
    return ok;
}

std::vector<ResourceRow> ResourceReader::lookUp(SqliteDatabase& db, const std::string& assetId) {
    std::vector<ResourceRow> found;
    if (!byId_) {
        auto prepared =
            db.prepare("SELECT type, path, original_filename FROM resources WHERE asset_id = ? ORDER BY ordinal");
        if (!prepared) return found;
        byId_.emplace(std::move(*prepared));
    }
    const SqliteValue id{assetId};
    if (!byId_->bind({&id, 1})) return found;
    while (true) {
        auto row = byId_->step();
        if (!row || !*row) break;
        found.push_back(rowOf(*byId_, 0));
    }
    return found;
}

}  // namespace kelvo::platform
