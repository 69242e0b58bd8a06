// Opening the folder library, its fetches, resources, access and change log.

#include "platform/photos/folder_photo_platform.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/photos/change_token_codec.h"
#include "platform/photos/folder_library_session.h"

namespace kelvo::platform {

namespace pv = photo_values;

namespace {

// Run on every open, so each statement has to be harmless on a library that already exists.
// library.value has no declared type, which lets the uuid blob and the integers under 'sequence'
// and 'log_floor' keep their own types. changes has no key, because several rows may share one
// seq.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS library (key TEXT PRIMARY KEY, value);
CREATE TABLE IF NOT EXISTS assets (
  id TEXT PRIMARY KEY, media_type INTEGER NOT NULL, subtypes INTEGER NOT NULL DEFAULT 0, created REAL,
  width INTEGER NOT NULL DEFAULT 0, height INTEGER NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT 0,
  favorite INTEGER NOT NULL DEFAULT 0, hidden INTEGER NOT NULL DEFAULT 0, source INTEGER NOT NULL DEFAULT 1,
  burst TEXT, burst_pick INTEGER NOT NULL DEFAULT 1, latitude REAL, longitude REAL, trashed REAL);
CREATE INDEX IF NOT EXISTS assets_created ON assets(created);
CREATE TABLE IF NOT EXISTS resources (
  asset_id TEXT NOT NULL, ordinal INTEGER NOT NULL, type INTEGER NOT NULL, path TEXT NOT NULL,
  original_filename TEXT NOT NULL, trashed_from TEXT, PRIMARY KEY (asset_id, ordinal)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS albums (
  id TEXT PRIMARY KEY, title TEXT, type INTEGER NOT NULL, subtype INTEGER NOT NULL,
  accepts_content INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS album_assets (
  album_id TEXT NOT NULL, asset_id TEXT NOT NULL, position INTEGER NOT NULL,
  PRIMARY KEY (album_id, asset_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS changes (seq INTEGER NOT NULL, asset_id TEXT NOT NULL, kind INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS changes_seq ON changes(seq);
)sql";

// fetch reads these by position, 0 for a.id up to 11 for a.rowid, so a column added or moved here
// needs the same change there. The prefix "a." keeps the names unambiguous when album_assets is
// joined.
constexpr const char* kAssetColumns =
    "a.id, a.media_type, a.subtypes, a.created, a.width, a.height, a.duration, a.favorite, a.burst, "
    "a.latitude, a.longitude, a.rowid";

// The variable counts only as a single digit from 0 to 4, which becomes the Authorization value:
// "3" gives 3, while "31", "x" or an unset variable gives authorized. It is read again on each
// call.
Authorization forcedAccess() {
    const char* forced = std::getenv("KELVO_PHOTOS_ACCESS");
    if (forced && forced[0] >= '0' && forced[0] <= '4' && forced[1] == '\0')
        return static_cast<Authorization>(forced[0] - '0');
    return Authorization::authorized;
}

// The ids as one JSON array text, for "IN (SELECT value FROM json_each(?))".
std::string jsonArray(const std::vector<std::string>& ids) {
    // An empty list gives "[]", for which json_each yields no rows, so the query matches nothing
    // instead of being malformed.
    std::string text = "[";
    for (const auto& id : ids) {
        if (text.size() > 1) text += ',';
        text += '"';
        // Unsigned, so that bytes of 0x80 and above in UTF-8 text are not taken for negative
        // values and escaped as control characters.
        for (unsigned char c : id) {
            if (c == '"' || c == '\\') text += '\\', text += static_cast<char>(c);
            else if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                text += escaped;
            } else text += static_cast<char>(c);
        }
        text += '"';
    }
    return text + "]";
}

PhotoPlatformError not_own_database(const std::string& rootPath, const std::string& what) {
    return PhotoPlatformError{kLibraryErrorDomain, 5,
                              rootPath + "/" + what +
                                  " is a link or a special file: the library's database is opened only "
                                  "inside the library"};
}

// database/Photos.sqlite in the library's own database folder (`folder`, a
// descriptor opened without following links). SQLite opens by name, so it is
// given the folder's resolved path and told not to follow a link there; the
// database and its companion files must be plain files when present.
std::expected<SqliteDatabase, PhotoPlatformError> open_database(const std::string& rootPath, int folder) {
    for (const char* name : {"Photos.sqlite", "Photos.sqlite-wal", "Photos.sqlite-shm", "Photos.sqlite-journal"}) {
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW reports a link as itself, so it fails the S_ISREG test whatever it
        // points to. A name that does not exist makes fstatat fail and is let through, as in a new
        // library.
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
            return std::unexpected(not_own_database(rootPath, std::string("database/") + name));
    }
    std::error_code ec;
    // The kernel's link for the descriptor names the folder that is really open, so the path given
    // to SQLite does not depend on rootPath being resolved a second time.
    const auto resolved = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
    if (ec) return std::unexpected(posix_failure(ec.value(), rootPath + "/database"));
    auto db = SqliteDatabase::open((resolved / "Photos.sqlite").string());
    // A link met by SQLite itself gets the same error as one found by the loop above.
    if (!db) return std::unexpected(db.error().code == SQLITE_CANTOPEN_SYMLINK
                                        ? not_own_database(rootPath, "database/Photos.sqlite")
                                        : sqlite_failure(db.error()));
    return std::move(*db);
}

}  // namespace

double system_library_time() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The steps build on each other: folders, then the change lock, whose folder descriptor locates
// the database, then the schema, the UUID and the settling of unfinished moves. Any failure
// returns an error and no platform object. Repeating the call on an existing library keeps its
// contents and its UUID.
std::expected<std::unique_ptr<FolderPhotoPlatform>, PhotoPlatformError> FolderPhotoPlatform::open(
    const std::string& rootPath, Prompter prompter, LibraryClock clock) {
    std::error_code ec;
    std::filesystem::create_directories(rootPath, ec);
    if (ec) return std::unexpected(posix_failure(ec.value(), rootPath));
    auto root = LibraryRoot::open(rootPath);
    if (!root) return std::unexpected(posix_failure(root.error(), rootPath));
    // Made inside the root without following links. A linked file folder
    // resolves nothing, as before; the database folder must be the library's own.
    for (const std::string folder : {"originals", "cloud", "Recently Deleted", "database"}) {
        const int error = root->makeFolders(folder);
        if (error == 0) continue;
        // makeFolders also fails where a link stands in the folder's place. For "originals",
        // "cloud" and "Recently Deleted" that is tolerated and the loop goes on; for "database" it
        // ends the open, as does any failure not caused by a link.
        const auto st = root->status(folder);
        if (!st || !S_ISLNK(st->st_mode)) return std::unexpected(posix_failure(error, rootPath + "/" + folder));
        if (folder == "database") return std::unexpected(not_own_database(rootPath, folder));
    }
    auto changeLock = ChangeLock::open(*root);
    if (!changeLock) return std::unexpected(posix_failure(changeLock.error(), rootPath + "/database"));
    auto db = open_database(rootPath, changeLock->folder());
    if (!db) return std::unexpected(db.error());
    // The pending-moves tables are made together with the others because has_pending_moves queries
    // the database further down.
    if (auto made = db->execute(std::string(kSchema) + kPendingMovesSchema); !made)
        return std::unexpected(sqlite_failure(made.error()));

    // The library's UUID is made once, by whoever opens it first.
    if (auto made = db->execute("INSERT OR IGNORE INTO library (key, value) VALUES ('uuid', randomblob(16))");
        !made)
        return std::unexpected(sqlite_failure(made.error()));
    // Read back rather than remembered from the insert: when the row was already there, the insert
    // was ignored and its random blob dropped, so only the stored value is the library's identity.
    auto read = db->prepare("SELECT value FROM library WHERE key = 'uuid'");
    if (!read) return std::unexpected(sqlite_failure(read.error()));
    auto row = read->step();
    if (!row || !*row) return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 1, "library has no UUID"});
    const auto blob = read->blob(0);
    // The length has to be checked before the copy below, which writes as many bytes as the blob
    // holds into an array of 16.
    if (blob.size() != 16) return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 1, "library UUID is damaged"});
    std::array<std::uint8_t, 16> id{};
    std::copy(blob.begin(), blob.end(), id.begin());
    // A change that never committed is put back before anything reads the library.
    if (has_pending_moves(*db)) {
        // Stays in scope until settling has finished. If settling fails, the open fails too, so no
        // caller sees a half-moved library.
        const auto turn = changeLock->hold();
        if (auto settled = settle_pending_moves(*root, *db); !settled) return std::unexpected(settled.error());
    }
    return std::unique_ptr<FolderPhotoPlatform>(
        new FolderPhotoPlatform(std::move(*root), std::move(*changeLock), std::move(*db), std::move(prompter),
                                std::move(clock), id));
}

FolderPhotoPlatform::FolderPhotoPlatform(LibraryRoot root, ChangeLock changeLock, SqliteDatabase db,
                                         Prompter prompter, LibraryClock clock,
                                         std::array<std::uint8_t, 16> libraryID)
    : root_(std::move(root)),
      changeLock_(std::move(changeLock)),
      db_(std::move(db)),
      prompter_(std::move(prompter)),
      clock_(std::move(clock)),
      libraryID_(libraryID) {}

Authorization FolderPhotoPlatform::authorizationStatus(AccessLevel) { return forcedAccess(); }

// The handler runs before this returns and gets the same value authorizationStatus would give; the
// access level plays no part in either.
void FolderPhotoPlatform::requestAuthorization(AccessLevel, std::function<void(Authorization)> handler) {
    handler(forcedAccess());
}

// Shared by the three asset fetches. `where` must already contain a WHERE, since further
// conditions are appended with AND. `where` and `order` are pasted into the SQL, so they must be
// fixed text, with data passed through `values`. Placeholders are filled in order: `values`, then
// the source mask, then the media types. `atMost` only sizes the vectors; it does not limit the
// rows.
std::vector<PhotoAsset> FolderPhotoPlatform::fetch(const std::string& where, const std::vector<SqliteValue>& values,
                                                   const PhotoFetchOptions& options, const std::string& order,
                                                   std::optional<std::size_t> atMost) {
    std::string sql = " FROM assets a " + where + " AND a.trashed IS NULL";
    std::vector<SqliteValue> bound = values;
    if (!options.includeHiddenAssets) sql += " AND a.hidden = 0";
    // A mask in which one shared bit is enough: source 1 passes mask 5 (1 & 5 = 1) but not mask 4.
    // Zero means no filter.
    if (options.includeAssetSourceTypes != 0) {
        sql += " AND (a.source & ?) != 0";
        bound.emplace_back(static_cast<std::int64_t>(options.includeAssetSourceTypes));
    }
    // An empty list means every media type. Two types give "IN (?,?)", with one bound value for
    // each mark.
    if (!options.mediaTypes.empty()) {
        sql += " AND a.media_type IN (";
        for (std::size_t i = 0; i < options.mediaTypes.size(); ++i) {
            sql += i ? ",?" : "?";
            bound.emplace_back(static_cast<std::int64_t>(std::to_underlying(options.mediaTypes[i])));
        }
        sql += ")";
    }
    if (!options.includeAllBurstAssets) sql += " AND (a.burst IS NULL OR a.burst_pick = 1)";
    // Taken before the columns and ORDER BY are added, so the count has the same conditions and
    // placeholders as the real query and can use the same bound values.
    const std::string count = "SELECT count(*)" + sql;
    // The rowid settles ties between equal dates, which keeps the order stable. SQLite sorts NULL
    // first, so assets without a date lead an ascending list. `order` is used only when date
    // sorting is off.
    sql = std::string("SELECT ") + kAssetColumns + sql +
          (options.sortByCreationDateAscending ? " ORDER BY a.created, a.rowid" : " ORDER BY " + order);

    // Held from here to the end, since db_, root_ and resources_ are all used below; building the
    // SQL touched only locals.
    std::lock_guard lock(mutex_);
    // A new enumeration: folders may have changed since the last one.
    root_.forgetFolders();
    std::vector<PhotoAsset> assets;
    std::vector<std::int64_t> rowids;
    // Counted first: a whole library grown by doubling would cost half as much again at its peak.
    if (atMost) {
        // Asset ids are unique, so a lookup by ids cannot return more rows than ids were given,
        // and the count query is saved.
        assets.reserve(*atMost);
    } else if (auto counting = db_.prepare(count); counting && counting->bind(bound)) {
        // If counting fails, only the reservation is lost; the fetch itself goes on.
        if (auto row = counting->step(); row && *row) assets.reserve(static_cast<std::size_t>(counting->integer(0)));
    }
    rowids.reserve(assets.capacity());
    auto statement = db_.prepare(sql);
    if (!statement || !statement->bind(bound)) return assets;
    while (true) {
        auto row = statement->step();
        // The end of the rows and a failed step both stop the loop, and the assets read so far are
        // returned.
        if (!row || !*row) break;
        PhotoAsset& a = assets.emplace_back();
        a.localIdentifier = statement->text(0);
        a.mediaType = static_cast<MediaType>(statement->integer(1));
        a.mediaSubtypes = static_cast<std::uint32_t>(statement->integer(2));
        a.creationDate = statement->optionalReal(3);
        a.pixelWidth = statement->integer(4);
        a.pixelHeight = statement->integer(5);
        a.duration = statement->real(6);
        a.isFavorite = statement->integer(7) != 0;
        a.burstIdentifier = statement->optionalText(8);
        // A location needs both coordinates; with only one of them stored, the asset has none.
        if (!statement->isNull(9) && !statement->isNull(10))
            a.location = PhotoLocation{statement->real(9), statement->real(10)};
        rowids.push_back(statement->integer(11));
    }
    // Hands over the row ids in the order of the returned assets. assetResources later reads
    // through the same resources_ object.
    resources_.fetched(db_, std::move(rowids));
    return assets;
}

std::vector<PhotoAsset> FolderPhotoPlatform::fetchAssets(const PhotoFetchOptions& options) {
    // "WHERE 1" is true for each row and gives fetch a clause to append its conditions to.
    return fetch("WHERE 1", {}, options, "a.rowid");
}

std::vector<PhotoAsset> FolderPhotoPlatform::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& ids, const std::optional<PhotoFetchOptions>& options) {
    // The result follows the library's row order, or the date if the options ask for it, not the
    // order of `ids`. Unknown ids are left out and a repeated id gives one asset: ids {B, A, A},
    // with A stored first, return A, B.
    return fetch("WHERE a.id IN (SELECT value FROM json_each(?))", {jsonArray(ids)}, options.value_or(PhotoFetchOptions{}),
                 "a.rowid", ids.size());
}

std::vector<PhotoAsset> FolderPhotoPlatform::fetchAssetsInAssetCollection(const PhotoCollection& collection) {
    // The key (album_id, asset_id) keeps an asset from appearing twice in one album. A trashed
    // asset drops out through the condition in fetch even while its album row remains.
    return fetch("JOIN album_assets m ON m.asset_id = a.id WHERE m.album_id = ?", {collection.localIdentifier},
                 PhotoFetchOptions{}, "m.position");
}

// Takes mutex_, so it must be called without holding it, as requestImage does. fileSize is set
// only when root_ finds the file; a resource with a missing file is still listed.
std::vector<PhotoResource> FolderPhotoPlatform::assetResources(const PhotoAsset& asset) {
    std::lock_guard lock(mutex_);
    std::vector<PhotoResource> resources;
    for (auto& row : resources_.rows(db_, asset.localIdentifier)) {
        PhotoResource& r = resources.emplace_back();
        r.assetLocalIdentifier = asset.localIdentifier;
        r.type = row.type;
        r.location = std::move(row.path);
        r.originalFilename = std::move(row.originalFilename);
        // An escaping path resolves to nothing and counts as a missing file.
        if (auto st = root_.status(r.location)) r.fileSize = PhotoKeyValue(static_cast<std::int64_t>(st->st_size));
    }
    return resources;
}

// `where` is pasted into the SQL and needs its own WHERE keyword; the data goes through `values`.
// Albums come back in row order, so a lookup by ids does not follow the order of the ids. A failed
// query gives an empty list.
std::vector<PhotoCollection> FolderPhotoPlatform::collections(const std::string& where,
                                                              const std::vector<SqliteValue>& values) {
    std::lock_guard lock(mutex_);
    std::vector<PhotoCollection> found;
    auto statement = db_.prepare("SELECT id, title, accepts_content FROM albums " + where + " ORDER BY rowid");
    if (!statement || !statement->bind(values)) return found;
    while (true) {
        auto row = statement->step();
        if (!row || !*row) break;
        PhotoCollection& c = found.emplace_back();
        c.localIdentifier = statement->text(0);
        c.localizedTitle = statement->optionalText(1);
        // An album that does not accept content keeps an empty list of edit operations.
        if (statement->integer(2) != 0) c.editOperations = {pv::kEditOperationAddContent};
    }
    return found;
}

std::vector<PhotoCollection> FolderPhotoPlatform::fetchAssetCollections(int type, int subtype) {
    return collections("WHERE type = ? AND subtype = ?", {std::int64_t{type}, std::int64_t{subtype}});
}

std::vector<PhotoCollection> FolderPhotoPlatform::fetchAssetCollectionsWithLocalIdentifiers(
    const std::vector<std::string>& ids) {
    return collections("WHERE id IN (SELECT value FROM json_each(?))", {jsonArray(ids)});
}

PersistentChangeToken FolderPhotoPlatform::currentChangeToken() {
    std::lock_guard lock(mutex_);
    // The sequence stays 0 when the library has no 'sequence' row. The library's UUID goes along
    // so that a token can be told apart from another library's.
    PersistentChangeToken token{libraryID_, 0};
    if (auto read = db_.prepare("SELECT value FROM library WHERE key = 'sequence'")) {
        if (auto row = read->step(); row && *row) token.sequence = read->integer(0);
    }
    return token;
}

std::optional<std::vector<std::uint8_t>> FolderPhotoPlatform::archiveChangeToken(const PersistentChangeToken& token) {
    return archive_change_token(token);
}

std::expected<std::optional<PersistentChangeToken>, PhotoPlatformError> FolderPhotoPlatform::unarchiveChangeToken(
    std::span<const std::uint8_t> bytes) {
    // Only the bytes are decoded here. Whether the token belongs to this library is decided in
    // fetchPersistentChangesSinceToken.
    auto token = unarchive_change_token(bytes);
    if (!token) return std::unexpected(std::move(token.error()));
    return std::optional<PersistentChangeToken>(*token);
}

std::expected<std::vector<PersistentChange>, PhotoPlatformError> FolderPhotoPlatform::fetchPersistentChangesSinceToken(
    const PersistentChangeToken& token) {
    // currentChangeToken locks mutex_ itself, so it has to run before the lock below. Its sequence
    // serves only to check the token; the query has no upper bound and also returns a change
    // recorded in between.
    const auto current = currentChangeToken();
    std::lock_guard lock(mutex_);
    std::int64_t floor = 0;
    if (auto read = db_.prepare("SELECT value FROM library WHERE key = 'log_floor'")) {
        if (auto row = read->step(); row && *row) floor = read->integer(0);
    }
    // Checked before the sequence, because numbers from another library cannot be compared with
    // this one's.
    if (token.library != libraryID_)
        return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 2, "The change token is of another library."});
    // With a floor of 10 and a current sequence of 20, tokens 10 to 20 are accepted and 9 and 21
    // refused. Token 10 is still good because only rows after 10 are needed; token 20 gives an
    // empty list if nothing was recorded since.
    if (token.sequence < floor || token.sequence > current.sequence)
        return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 3, "The change log no longer covers the token."});

    std::vector<PersistentChange> changes;
    // Ordering by seq puts the rows of one change next to each other, which the grouping below
    // relies on; rowid keeps them in the order they were written.
    auto statement = db_.prepare("SELECT seq, asset_id, kind FROM changes WHERE seq > ? ORDER BY seq, rowid");
    const std::vector<SqliteValue> since{token.sequence};
    if (!statement || !statement->bind(since))
        return std::unexpected(PhotoPlatformError{kLibraryErrorDomain, 4, "The change log cannot be read."});
    std::int64_t last = -1;
    while (true) {
        auto row = statement->step();
        // Unlike in fetch, a failed step is an error here: a shortened list would pass for the
        // complete history since the token.
        if (!row) return std::unexpected(sqlite_failure(row.error()));
        if (!*row) break;
        // A new seq starts a new change. Rows (11, A), (11, B), (12, A) give two changes, the
        // first with A and B, the second with A.
        if (statement->integer(0) != last) {
            changes.emplace_back();
            last = statement->integer(0);
        }
        auto& details = changes.back().detailsByObjectType[pv::kObjectTypeAsset];
        const std::string id = statement->text(1);
        // A kind other than these three adds no identifier, though its change still appears in the
        // list.
        switch (static_cast<ChangeKind>(statement->integer(2))) {
            case ChangeKind::inserted: details.insertedLocalIdentifiers.push_back(id); break;
            case ChangeKind::updated: details.updatedLocalIdentifiers.push_back(id); break;
            case ChangeKind::deleted: details.deletedLocalIdentifiers.push_back(id); break;
        }
    }
    return changes;
}

}  // namespace kelvo::platform
