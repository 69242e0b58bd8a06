/*
 * Holds the schema script and the statements that StoreDatabase runs. Values are bound to the
 * question marks by position and result columns are read by index, so reordering a column list
 * here calls for the same change there. Assets, decisions and signals share the asset's id without
 * a foreign key, so deleting from one table leaves the other two untouched.
 */
#pragma once
// Every SQL text of the photo store: constants with bound parameters only.
// The schema is version 1 (SQLite's user_version); each statement of the
// script adds its object only when missing.

#include <cstdint>

namespace kelvo::kit::store_sql {

// Columns without NOT NULL are the ones whose value may be absent, such as created or burst; the
// primary keys lack it too, and SQLite accepts NULL in a TEXT primary key. The index on created
// serves the ORDER BY of kAllAssets. With day as its only column and key, activity works as a set
// of days.
inline constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS assets (id TEXT PRIMARY KEY, kind TEXT NOT NULL, created REAL, "
    "width INTEGER NOT NULL, height INTEGER NOT NULL, duration REAL NOT NULL, size INTEGER NOT NULL, "
    "size_exact INTEGER NOT NULL, favorite INTEGER NOT NULL, screenshot INTEGER NOT NULL, "
    "live INTEGER NOT NULL, burst TEXT);\n"
    "CREATE INDEX IF NOT EXISTS assets_created ON assets(created);\n"
    "CREATE TABLE IF NOT EXISTS decisions (asset_id TEXT PRIMARY KEY, decision TEXT NOT NULL, "
    "decided_at REAL NOT NULL, resurface_at REAL);\n"
    "CREATE TABLE IF NOT EXISTS signals (asset_id TEXT PRIMARY KEY, print BLOB NOT NULL, aesthetics REAL, "
    "utility INTEGER NOT NULL, face REAL, sharpness REAL NOT NULL, version INTEGER NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS receipts (id TEXT PRIMARY KEY, date REAL NOT NULL, count INTEGER NOT NULL, "
    "bytes INTEGER NOT NULL, exact INTEGER NOT NULL);\n"
    "CREATE TABLE IF NOT EXISTS activity (day TEXT PRIMARY KEY);\n"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value BLOB);\n";

// open writes this once the script has run, and runs the script only at version 0 or less. Raising
// the number alone therefore changes nothing in files that already carry version 1.
inline constexpr std::int64_t kSchemaVersion = 1;

inline constexpr const char* kDeleteAllAssets = "DELETE FROM assets";
// On a known id the row is updated in place with the values the insert brought, which SQL names
// excluded. The parameters stay the same twelve in both cases. A new column has to be added to the
// list, the question marks and the SET part.
inline constexpr const char* kUpsertAsset =
    "INSERT INTO assets (id, kind, created, width, height, duration, size, size_exact, favorite, screenshot, "
    "live, burst) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
    "kind = excluded.kind, created = excluded.created, width = excluded.width, height = excluded.height, "
    "duration = excluded.duration, size = excluded.size, size_exact = excluded.size_exact, "
    "favorite = excluded.favorite, screenshot = excluded.screenshot, live = excluded.live, "
    "burst = excluded.burst";
inline constexpr const char* kDeleteAsset = "DELETE FROM assets WHERE id = ?";
inline constexpr const char* kDeleteDecision = "DELETE FROM decisions WHERE asset_id = ?";
inline constexpr const char* kDeleteSignals = "DELETE FROM signals WHERE asset_id = ?";
// SQLite sorts NULL before any number in ascending order, so assets without a date come first.
inline constexpr const char* kAllAssets =
    "SELECT id, kind, created, width, height, duration, size, size_exact, favorite, screenshot, live, burst "
    "FROM assets ORDER BY created";
inline constexpr const char* kAssetCount = "SELECT COUNT(*) FROM assets";
inline constexpr const char* kUpsertDecision =
    "INSERT INTO decisions (asset_id, decision, decided_at, resurface_at) VALUES (?, ?, ?, ?) "
    "ON CONFLICT(asset_id) DO UPDATE SET decision = excluded.decision, decided_at = excluded.decided_at, "
    "resurface_at = excluded.resurface_at";
// The key conflict on a day already marked is ignored, so the statement succeeds and the day keeps
// its single row.
inline constexpr const char* kMarkDay = "INSERT OR IGNORE INTO activity (day) VALUES (?)";
inline constexpr const char* kAllDecisions = "SELECT asset_id, decision, decided_at, resurface_at FROM decisions";
inline constexpr const char* kUpsertSignals =
    "INSERT INTO signals (asset_id, print, aesthetics, utility, face, sharpness, version) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(asset_id) DO UPDATE SET print = excluded.print, "
    "aesthetics = excluded.aesthetics, utility = excluded.utility, face = excluded.face, "
    "sharpness = excluded.sharpness, version = excluded.version";
// The version is selected as well as compared, because the reader fills the whole record from the
// row.
inline constexpr const char* kCurrentSignals =
    "SELECT asset_id, print, aesthetics, utility, face, sharpness, version FROM signals WHERE version = ?";
// Has no conflict clause, unlike the upserts: a repeated id is a constraint error and the stored
// receipt stays.
inline constexpr const char* kAddReceipt =
    "INSERT INTO receipts (id, date, count, bytes, exact) VALUES (?, ?, ?, ?, ?)";
inline constexpr const char* kReceipts = "SELECT id, date, count, bytes, exact FROM receipts ORDER BY date DESC";
// SUM over no rows is NULL, which COALESCE turns into 0. Receipts of 1000 and 500 bytes give 1500.
inline constexpr const char* kTotalFreed = "SELECT COALESCE(SUM(bytes), 0) FROM receipts";
inline constexpr const char* kActivityDays = "SELECT day FROM activity";
inline constexpr const char* kSetMeta =
    "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// setMeta runs this when it is given no value, so an absent entry has no row at all.
inline constexpr const char* kDeleteMeta = "DELETE FROM meta WHERE key = ?";
inline constexpr const char* kMeta = "SELECT value FROM meta WHERE key = ?";

}  // namespace kelvo::kit::store_sql
