/*
 * Carries the store's records to and from SQLite rows. Writes bind values by position to the
 * statements in store_sql and reads take columns by position, so an order changed on one side must
 * change on the other. Lists go through runBatch, single writes through run, and reads through
 * query with a callback that collects rows into a local result, returned only when the whole query
 * succeeded. open comes first: it makes the connection and, where needed, the schema. The calendar
 * given there decides to which day a moment belongs.
 */
#include "KelvoKit/KelvoStore/store_database.h"

#include "KelvoKit/KelvoStore/day_key.h"
#include "KelvoKit/KelvoStore/print_blob.h"
#include "KelvoKit/KelvoStore/store_sql.h"

namespace kelvo::kit {

namespace {

using Row = SQLiteConnection::Row;
using Parameters = SQLiteConnection::Parameters;

// SQLite has no boolean type, so a flag is stored as the integer 1 or 0. The readers take anything
// other than 0 as true.
SQLValue flag(bool value) { return std::int64_t{value ? 1 : 0}; }

// An absent value becomes NULL and not 0, because 0 is a valid number that would read back as a
// real measurement or as a moment in 1970.
SQLValue optionalReal(std::optional<double> value) {
    if (!value) return SQLNull{};
    return *value;
}

// Stored as seconds since 1970. The explicit std::optional<double> is needed because a bare double
// and std::nullopt have no common type in a conditional expression.
SQLValue optionalDate(const std::optional<Date>& date) {
    return optionalReal(date ? std::optional<double>(date->timeIntervalSince1970) : std::nullopt);
}

// Widening a float to a double is exact, so floatColumn can narrow it again and return the same
// float.
SQLValue optionalFloat(std::optional<float> value) {
    return optionalReal(value ? std::optional<double>(*value) : std::nullopt);
}

// Reuses the text already in `value` when there is one, so that rows filled
// again and again do not allocate.
void setText(SQLValue& value, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&value)) {
        held->assign(text);
    } else {
        // The slot holds another type, for example the NULL left by an asset without a burst, so
        // there is no text to reuse.
        value = std::string(text);
    }
}

// One row with a single parameter for each id, for statements whose only placeholder is the id. No
// ids give no rows.
std::vector<Parameters> idRows(const std::vector<std::string>& ids) {
    std::vector<Parameters> rows;
    rows.reserve(ids.size());
    for (const std::string& id : ids) rows.push_back({id});
    return rows;
}

// NULL is tested before the number is read, so that a missing date stays apart from Date 0, which
// is a real moment.
std::optional<Date> dateColumn(const Row& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return Date{row.real(column)};
}

// Undoes optionalFloat: NULL comes back as no value, and the stored double narrows to the float it
// was made from.
std::optional<float> floatColumn(const Row& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return static_cast<float>(row.real(column));
}

}  // namespace

// A file whose version is already above 0 is taken as it stands: its tables are not checked, and
// one that is missing shows up only as an error from the operation that needs it.
SQLiteResult<std::unique_ptr<StoreDatabase>> StoreDatabase::open(const std::string& path, Calendar calendar) {
    auto connection = SQLiteConnection::open(path);
    if (!connection) return std::unexpected(connection.error());
    // The constructor is private, which std::make_unique could not call. From here on the object
    // owns the connection, so each early return below also releases it.
    std::unique_ptr<StoreDatabase> database(new StoreDatabase(std::move(*connection), std::move(calendar)));
    // SQLite reports user_version 0 for a file where nobody has set it, which covers both new
    // files and files made by other tools.
    if (database->db_->userVersion() <= 0) {
        if (auto made = database->db_->execute(store_sql::kSchema); !made) return std::unexpected(made.error());
        // Set only after the script succeeded. If the script fails the version stays 0 and the
        // next open runs it again, which is harmless because its statements skip objects that
        // exist.
        database->db_->setUserVersion(store_sql::kSchemaVersion);
    }
    return database;
}

// The day depends on the store's calendar: 1710045000 seconds is 2024-03-09 at 23:30 in New York
// but already 2024-03-10 in UTC.
std::string StoreDatabase::dayKey(Date date) const { return day_key::format(calendar_.dateComponents(date)); }

// Meant for aggregates, which give exactly one row. Without a row the result would stay 0, and
// with several the last would win.
SQLiteResult<std::int64_t> StoreDatabase::singleInteger(const char* sql) {
    std::int64_t value = 0;
    auto read = db_->query(sql, {}, [&](const Row& row) -> SQLiteResult<void> {
        value = row.int64(0);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return value;
}

// The delete and the batch are separate steps, so when the batch fails the table stays empty.
// Decisions and signals are left alone and so outlive assets that are gone, ready for when the
// same ids return.
SQLiteResult<void> StoreDatabase::replaceAllAssets(const std::vector<AssetRecord>& records) {
    if (auto emptied = db_->execute(store_sql::kDeleteAllAssets); !emptied) return emptied;
    return upsertAssets(records);
}

// runBatch asks for row i and the callback fills the row it is handed. When an id occurs twice in
// the list, the later record updates the row of the earlier one.
SQLiteResult<void> StoreDatabase::upsertAssets(const std::vector<AssetRecord>& records) {
    return db_->runBatch(store_sql::kUpsertAsset, records.size(),
                         [&](std::size_t i, Parameters& row) -> const Parameters& {
                             const AssetRecord& r = records[i];
                             // Twelve slots in the order of the column list in kUpsertAsset. The
                             // row may still hold the record before, so each slot has to be
                             // written for each record.
                             row.resize(12);
                             setText(row[0], r.id);
                             setText(row[1], media_kind::rawValue(r.kind));
                             row[2] = optionalDate(r.creationDate);
                             row[3] = r.pixelWidth;
                             row[4] = r.pixelHeight;
                             row[5] = r.duration;
                             row[6] = r.fileSize;
                             row[7] = flag(r.fileSizeIsExact);
                             row[8] = flag(r.isFavorite);
                             row[9] = flag(r.isScreenshot);
                             row[10] = flag(r.isLivePhoto);
                             if (r.burstIdentifier) {
                                 setText(row[11], *r.burstIdentifier);
                             } else {
                                 // Without this, an asset with no burst would be stored with the
                                 // burst of the record before it.
                                 row[11] = SQLNull{};
                             }
                             return row;
                         });
}

// No foreign key ties the three tables together, so each needs its own delete with the same id
// rows. The first failure ends the loop. Calling again with the same ids is harmless, since
// deleting an absent id matches nothing.
SQLiteResult<void> StoreDatabase::removeAssets(const std::vector<std::string>& ids) {
    const std::vector<Parameters> rows = idRows(ids);
    for (const char* sql : {store_sql::kDeleteAsset, store_sql::kDeleteDecision, store_sql::kDeleteSignals}) {
        if (auto done = db_->runBatch(sql, rows); !done) return done;
    }
    return {};
}

SQLiteResult<std::vector<AssetRecord>> StoreDatabase::allAssets() {
    std::vector<AssetRecord> records;
    auto read = db_->query(store_sql::kAllAssets, {}, [&](const Row& row) -> SQLiteResult<void> {
        // An empty optional never equals "video", so a NULL kind reads as a photo just as an
        // unknown one does.
        const std::optional<std::string> kind = row.text(1);
        // The column numbers follow the SELECT list of kAllAssets. SQLite lets a TEXT primary key
        // be NULL, which is why even the id has a fallback.
        records.emplace_back(row.text(0).value_or(""), kind == "video" ? MediaKind::video : MediaKind::photo,
                             dateColumn(row, 2), row.int64(3), row.int64(4), row.real(5), row.int64(6),
                             row.int64(7) != 0, row.int64(8) != 0, row.int64(9) != 0, row.int64(10) != 0,
                             row.text(11));
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return records;
}

SQLiteResult<std::int64_t> StoreDatabase::assetCount() { return singleInteger(store_sql::kAssetCount); }

// The day marked active is that of decidedAt, not of the moment of the call, so a decision dated
// in the past marks the past day.
SQLiteResult<void> StoreDatabase::setDecision(const DecisionRecord& record) {
    const Parameters decision{record.assetID, std::string(decision::rawValue(record.decision)),
                              record.decidedAt.timeIntervalSince1970, optionalDate(record.resurfaceAt)};
    // The decision goes first: if it can't be stored, no day is marked for it.
    if (auto stored = db_->run(store_sql::kUpsertDecision, decision); !stored) return stored;
    return db_->run(store_sql::kMarkDay, {dayKey(record.decidedAt)});
}

// An id without a decision is no error. The activity day that setDecision marked stays.
SQLiteResult<void> StoreDatabase::clearDecision(const std::string& id) {
    return db_->run(store_sql::kDeleteDecision, {id});
}

SQLiteResult<void> StoreDatabase::clearDecisions(const std::vector<std::string>& ids) {
    return db_->runBatch(store_sql::kDeleteDecision, idRows(ids));
}

SQLiteResult<std::unordered_map<std::string, DecisionRecord>> StoreDatabase::decisions() {
    std::unordered_map<std::string, DecisionRecord> byAsset;
    auto read = db_->query(store_sql::kAllDecisions, {}, [&](const Row& row) -> SQLiteResult<void> {
        std::optional<std::string> id = row.text(0);
        const std::optional<Decision> decided = decision::fromRawValue(row.text(1).value_or(""));
        // A row with a NULL id or with a decision text that this code does not know is passed over
        // instead of failing the whole read.
        if (!id || !decided) return {};
        // The record copies the id here, before the next line moves it into the map's key. The
        // other way round the record would get a moved-from string.
        DecisionRecord record(*id, *decided, Date{row.real(2)}, dateColumn(row, 3));
        byAsset.insert_or_assign(std::move(*id), std::move(record));
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return byAsset;
}

SQLiteResult<void> StoreDatabase::saveSignals(const std::vector<ImageSignals>& signals) {
    return db_->runBatch(store_sql::kUpsertSignals, signals.size(),
                         [&](std::size_t i, Parameters& row) -> const Parameters& {
                             const ImageSignals& s = signals[i];
                             row.resize(7);
                             setText(row[0], s.assetID);
                             // std::get below throws unless the slot holds Bytes, so they are put
                             // there first. Later rows find them in place and encode into the same
                             // buffer.
                             if (!std::holds_alternative<Bytes>(row[1])) row[1] = Bytes{};
                             print_blob::encodeInto(s.featurePrint, std::get<Bytes>(row[1]));
                             row[2] = optionalFloat(s.aesthetics);
                             row[3] = flag(s.isUtility);
                             row[4] = optionalFloat(s.faceQuality);
                             row[5] = s.sharpness;
                             // allSignals reads back only rows whose version is the current one,
                             // so the version stored here decides whether the row is seen again.
                             row[6] = s.version;
                             return row;
                         });
}

// Rows of other versions are filtered out by the statement but stay in the table until an upsert
// or removeAssets reaches them. A caller sees them as assets without signals.
SQLiteResult<std::unordered_map<std::string, ImageSignals>> StoreDatabase::allSignals() {
    std::unordered_map<std::string, ImageSignals> byAsset;
    auto read = db_->query(
        store_sql::kCurrentSignals, {ImageSignals::currentVersion}, [&](const Row& row) -> SQLiteResult<void> {
            std::optional<std::string> id = row.text(0);
            if (!id) return {};
            ImageSignals signals(*id, print_blob::decode(row.blob(1)), floatColumn(row, 2), row.int64(3) != 0,
                                 floatColumn(row, 4), row.real(5), row.int64(6));
            byAsset.insert_or_assign(std::move(*id), std::move(signals));
            return {};
        });
    if (!read) return std::unexpected(read.error());
    return byAsset;
}

// A plain insert: adding a receipt whose id is already stored fails and leaves the first one as it
// was, so its bytes are not counted twice.
SQLiteResult<void> StoreDatabase::addReceipt(const DeletionReceipt& receipt) {
    return db_->run(store_sql::kAddReceipt, {receipt.id.uuidString(), receipt.date.timeIntervalSince1970,
                                             receipt.count, receipt.bytes, flag(receipt.bytesAreExact)});
}

SQLiteResult<std::vector<DeletionReceipt>> StoreDatabase::receipts() {
    std::vector<DeletionReceipt> newestFirst;
    auto read = db_->query(store_sql::kReceipts, {}, [&](const Row& row) -> SQLiteResult<void> {
        const std::optional<std::string> idText = row.text(0);
        // A missing or malformed id does not drop the receipt, since its date, count and bytes
        // still matter. It gets a random id that differs on each read, so such an id can't be used
        // to find the receipt again.
        const std::optional<UUID> id = idText ? UUID::parse(*idText) : std::nullopt;
        newestFirst.emplace_back(id.value_or(UUID::random()), Date{row.real(1)}, row.int64(2), row.int64(3),
                                 row.int64(4) != 0);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return newestFirst;
}

SQLiteResult<std::int64_t> StoreDatabase::totalFreedBytes() { return singleInteger(store_sql::kTotalFreed); }

// Marking a day that is already there succeeds and adds nothing.
SQLiteResult<void> StoreDatabase::markActive(Date on) { return db_->run(store_sql::kMarkDay, {dayKey(on)}); }

SQLiteResult<std::unordered_set<DateComponents>> StoreDatabase::activityDays() {
    std::unordered_set<DateComponents> days;
    auto read = db_->query(store_sql::kActivityDays, {}, [&](const Row& row) -> SQLiteResult<void> {
        // Text that does not parse as a day is skipped. Two spellings of one day, such as
        // "2024-3-10" and "2024-03-10", become a single entry in the set.
        if (const auto day = day_key::parse(row.text(0).value_or(""))) days.insert(*day);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return days;
}

// No value deletes the key, which also succeeds when the key is absent. Empty bytes do store a
// row, though meta reads it as no value.
SQLiteResult<void> StoreDatabase::setMeta(const std::string& key, const std::optional<Bytes>& value) {
    if (!value) return db_->run(store_sql::kDeleteMeta, {key});
    return db_->run(store_sql::kSetMeta, {key, *value});
}

SQLiteResult<std::optional<Bytes>> StoreDatabase::meta(const std::string& key) {
    std::optional<Bytes> value;
    auto read = db_->query(store_sql::kMeta, {key}, [&](const Row& row) -> SQLiteResult<void> {
        Bytes bytes = row.bytes(0);
        // Empty bytes count as no value, so a caller can't tell an absent key from one stored
        // empty.
        if (!bytes.empty()) value = std::move(bytes);
        return {};
    });
    if (!read) return std::unexpected(read.error());
    return value;
}

}  // namespace kelvo::kit
