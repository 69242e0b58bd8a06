// What lies in Recently Deleted, by asset and by file: for a history of the
// photos a person deleted, and for bringing them back from it.

#include <unordered_set>

#include "platform/photos/folder_library_session.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::platform {

// Lists the files that are really there, with absolute paths: `path` is where a file lies now,
// `original` is where recovery would put it. Files come in the order of `ids`, then by ordinal. An
// id that is unknown or not deleted adds nothing.
std::expected<std::vector<DeletedFile>, PhotoPlatformError> FolderPhotoPlatform::deletedFiles(
    const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    auto statement = db_.prepare(
        "SELECT r.path, r.trashed_from FROM resources r JOIN assets a ON a.id = r.asset_id "
        "WHERE a.id = ? AND a.trashed IS NOT NULL AND r.trashed_from IS NOT NULL ORDER BY r.ordinal");
    if (!statement) return std::unexpected(sqlite_failure(statement.error()));
    std::vector<DeletedFile> files;
    std::unordered_set<std::string> seen;
    for (const auto& id : ids) {
        // A repeated id would otherwise list its files twice.
        if (!seen.insert(id).second) continue;
        const std::vector<SqliteValue> key{id};
        if (auto bound = statement->bind(key); !bound) return std::unexpected(sqlite_failure(bound.error()));
        while (true) {
            auto row = statement->step();
            if (!row) return std::unexpected(sqlite_failure(row.error()));
            if (!*row) break;
            const std::string relative = statement->text(0);
            const auto st = root_.status(relative);
            // A row whose file has gone is passed over, so `bytes` is always the size of a file
            // found on disk.
            if (!st) continue;
            files.push_back(DeletedFile{.assetID = id,
                                        .path = root_.path() + "/" + relative,
                                        .original = root_.path() + "/" + statement->text(1),
                                        .bytes = st->st_size});
        }
    }
    return files;
}

// The way back from deletedFiles: takes its absolute paths and gives the ids that recover accepts.
// The disk is not looked at, only the rows.
std::expected<std::vector<std::string>, PhotoPlatformError> FolderPhotoPlatform::deletedAssetsAt(
    const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    auto statement = db_.prepare(
        "SELECT a.id FROM resources r JOIN assets a ON a.id = r.asset_id "
        "WHERE r.path = ? AND a.trashed IS NOT NULL AND r.trashed_from IS NOT NULL");
    if (!statement) return std::unexpected(sqlite_failure(statement.error()));
    const std::string prefix = root_.path() + "/";
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    for (const auto& path : paths) {
        // Rows hold paths relative to the root, so with root "/lib" the path "/lib/Recently
        // Deleted/x.jpg" is looked up as "Recently Deleted/x.jpg". The match is on exact text:
        // another spelling of the same path finds nothing.
        if (!path.starts_with(prefix)) continue;
        const std::vector<SqliteValue> key{path.substr(prefix.size())};
        if (auto bound = statement->bind(key); !bound) return std::unexpected(sqlite_failure(bound.error()));
        auto row = statement->step();
        if (!row) return std::unexpected(sqlite_failure(row.error()));
        // Two files of one asset give its id once, at the place of the first.
        if (*row && seen.insert(statement->text(0)).second) ids.push_back(statement->text(0));
    }
    return ids;
}

}  // namespace kelvo::platform
