#pragma once
// Internal to FolderPhotoPlatform: one write to the library, inside one
// transaction. It numbers the change, logs each asset change, copies files in
// and moves them within the library, and undoes the file work when the
// transaction does not commit.

#include <string>
#include <vector>

#include "platform/photos/folder_photo_platform.h"
#include "platform/sqlite/sqlite_transaction.h"

namespace kelvo::platform {

enum class ChangeKind : std::int64_t { inserted = 1, updated = 2, deleted = 3 };

struct FolderPhotoPlatform::Session {
    Session(LibraryRoot& root, SqliteDatabase& db) : root(root), db(db) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Puts back the moves and removes the files copied in, unless committed.
    ~Session();

    std::expected<void, PhotoPlatformError> begin();
    std::expected<void, PhotoPlatformError> commit();

    // A change row for an asset, in this write's change number.
    std::expected<void, PhotoPlatformError> logChange(const std::string& assetID, ChangeKind kind);
    // Moves a file within the library, remembering it for putting back.
    std::expected<void, PhotoPlatformError> move(const std::string& from, const std::string& to);
    // Copies `source` (outside the library) to a new file at `relative`,
    // grown to `sparseSize` when that is larger.
    std::expected<void, PhotoPlatformError> copyIn(const std::string& source, const std::string& relative,
                                                   std::int64_t sparseSize);
    std::expected<void, PhotoPlatformError> run(std::string_view sql, const std::vector<SqliteValue>& values);

    LibraryRoot& root;
    SqliteDatabase& db;

private:
    std::optional<SqliteTransaction> transaction_;
    std::int64_t sequence_ = 0;
    bool changed_ = false;
    std::vector<std::pair<std::string, std::string>> moves_;
    std::vector<std::string> copies_;
    bool committed_ = false;
};

// Adds one asset with its files inside the session; returns its new id.
std::expected<std::string, PhotoPlatformError> insertAsset(FolderPhotoPlatform::Session& session,
                                                           const FolderAssetSpec& spec);

PhotoPlatformError sqlite_failure(const SqliteError& error);
PhotoPlatformError posix_failure(int code, const std::string& path);

// A new random UUID in its canonical upper-case text.
std::string new_uuid_text();

// "originals/<first character>/<name>" or the same under "cloud/".
std::string library_file_path(bool cloud, const std::string& name);

// The extension of a file name when it is 1-10 letters and digits, else empty.
std::string safe_extension(std::string_view fileName);

}  // namespace kelvo::platform
