/*
 * Carries one write to the library from begin to commit and takes back its file work when the
 * commit does not come. begin opens the transaction and picks the change number; rows, change
 * entries, moves and copies follow in the order the caller needs; commit stores the number and
 * ends the transaction. Moves and copies are noted as they happen, and the destructor reads those
 * notes to undo them, so a caller handles a failure by just returning. The free functions turn
 * errors into the platform's form and build the names files get in the library.
 */
#include "platform/photos/folder_library_session.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvo::platform {

PhotoPlatformError sqlite_failure(const SqliteError& error) {
    return PhotoPlatformError{kLibraryErrorDomain, error.code, "photo library database: " + error.message};
}

PhotoPlatformError posix_failure(int code, const std::string& path) {
    return PhotoPlatformError{kPosixErrorDomain, code, path + ": " + std::strerror(code)};
}

std::string new_uuid_text() {
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters of UUID text and the closing zero.
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

// Names begin with an upper-case UUID, so the first character is one of 16 hex digits and the
// files spread over up to 16 folders.
std::string library_file_path(bool cloud, const std::string& name) {
    return std::string(cloud ? "cloud/" : "originals/") + name.substr(0, 1) + "/" + name;
}

// Folders are cut off first, so a dot in a folder name does not count. "a.b/IMG.HEIC" gives "HEIC"
// and "x.tar.gz" gives "gz"; ".profile", "name." and "x.a-b" give nothing.
std::string safe_extension(std::string_view fileName) {
    const auto slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    const auto extension = fileName.substr(dot + 1);
    const bool plain = !extension.empty() && extension.size() <= 10 &&
                       std::all_of(extension.begin(), extension.end(), [](char c) {
                           // Plain ASCII ranges keep the result independent of the locale, and
                           // bytes of UTF-8 letters fail the test.
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                       });
    return plain ? std::string(extension) : std::string();
}

FolderPhotoPlatform::Session::~Session() {
    if (committed_) return;
    // The transaction ends before the files go back, so the undo of the files follows the undo of
    // the rows.
    transaction_.reset();
    // Put back in reverse order, so a chain of moves unwinds.
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) (void)root.move(it->second, it->first);
    // Failures are ignored in both loops because a destructor has no way to report them.
    for (const auto& copy : copies_) (void)root.removeFile(copy);
}

std::expected<void, PhotoPlatformError> FolderPhotoPlatform::Session::begin() {
    auto transaction = SqliteTransaction::begin(db);
    if (!transaction) return std::unexpected(sqlite_failure(transaction.error()));
    transaction_.emplace(std::move(*transaction));
    auto read = db.prepare("SELECT value FROM library WHERE key = 'sequence'");
    if (!read) return std::unexpected(sqlite_failure(read.error()));
    auto row = read->step();
    if (!row) return std::unexpected(sqlite_failure(row.error()));
    // A library without a stored number starts at 1; a stored 41 gives 42. Each change logged in
    // this session carries the same number.
    sequence_ = (*row ? read->integer(0) : 0) + 1;
    return {};
}

std::expected<void, PhotoPlatformError> FolderPhotoPlatform::Session::run(std::string_view sql,
                                                                          const std::vector<SqliteValue>& values) {
    auto statement = db.prepare(sql);
    if (!statement) return std::unexpected(sqlite_failure(statement.error()));
    if (auto done = statement->run(values); !done) return std::unexpected(sqlite_failure(done.error()));
    return {};
}

std::expected<void, PhotoPlatformError> FolderPhotoPlatform::Session::logChange(const std::string& assetID,
                                                                                ChangeKind kind) {
    // Tells commit to store the new number. A write that logs nothing leaves the number unused for
    // the next one.
    changed_ = true;
    return run("INSERT INTO changes (seq, asset_id, kind) VALUES (?, ?, ?)",
               {sequence_, assetID, static_cast<std::int64_t>(kind)});
}

std::expected<void, PhotoPlatformError> FolderPhotoPlatform::Session::move(const std::string& from,
                                                                           const std::string& to) {
    if (const int error = root.move(from, to); error != 0) return std::unexpected(posix_failure(error, from));
    // Noted only after the move succeeded, so the destructor does not try to put back a file that
    // never left.
    moves_.emplace_back(from, to);
    return {};
}

std::expected<void, PhotoPlatformError> FolderPhotoPlatform::Session::copyIn(const std::string& source,
                                                                             const std::string& relative,
                                                                             std::int64_t sparseSize) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return std::unexpected(posix_failure(errno, source));
    const int out = root.createFile(relative);
    if (out < 0) {
        // Saved first, since closing `in` may overwrite errno.
        const int error = errno;
        ::close(in);
        return std::unexpected(posix_failure(error, relative));
    }
    // Noted before the first byte is copied, so a half-written copy is removed too. A create that
    // failed is not noted, because there is no file of this session to remove.
    copies_.push_back(relative);
    int error = 0;
    struct stat st {};
    if (::fstat(in, &st) != 0) error = errno;
    // sendfile may copy less than asked, so the loop goes on until nothing is left. A return of 0
    // means the source ended early, and the copy keeps what there was. After a failed fstat the
    // error stops the loop before it starts.
    for (off_t left = st.st_size; error == 0 && left > 0;) {
        const ssize_t n = ::sendfile(out, in, nullptr, static_cast<std::size_t>(left));
        if (n < 0) error = errno;
        else if (n == 0) break;
        else left -= n;
    }
    // A 1000-byte source with sparseSize 5000 becomes a 5000-byte file whose last 4000 bytes read
    // as zeros. A sparseSize of 0 leaves the size alone.
    if (error == 0 && sparseSize > st.st_size && ::ftruncate(out, sparseSize) != 0) error = errno;
    ::close(in);
    // close can report a write that failed late, but an earlier error is the one worth keeping.
    if (::close(out) != 0 && error == 0) error = errno;
    if (error != 0) return std::unexpected(posix_failure(error, relative));
    return {};
}

std::expected<void, PhotoPlatformError> FolderPhotoPlatform::Session::commit() {
    if (changed_) {
        // Stored in the same transaction as the change rows, so the number and the rows it marks
        // appear together or not at all.
        auto stored = run("INSERT INTO library (key, value) VALUES ('sequence', ?) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          {sequence_});
        if (!stored) return stored;
    }
    if (auto done = transaction_->commit(); !done) return std::unexpected(sqlite_failure(done.error()));
    // Set only once the commit has succeeded; after a failed commit the destructor still undoes
    // the file work.
    committed_ = true;
    return {};
}

}  // namespace kelvo::platform
