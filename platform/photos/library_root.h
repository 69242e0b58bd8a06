#pragma once
// The folder of a photo library, reached only through paths that its
// database names relative to it. The database is outside input: a path that
// is absolute, holds "." or ".." or an empty piece, or passes through a
// symbolic link to a folder, does not resolve, and callers treat it as a
// missing file. The last piece is never followed: a link is sized and moved
// as itself and is never opened for reading.

#include <sys/stat.h>

#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelvo::platform {

class LibraryRoot {
public:
    // errno when the folder cannot be opened.
    static std::expected<LibraryRoot, int> open(const std::string& path);
    LibraryRoot(LibraryRoot&& other) noexcept;
    LibraryRoot(const LibraryRoot&) = delete;
    LibraryRoot& operator=(const LibraryRoot&) = delete;
    LibraryRoot& operator=(LibraryRoot&&) = delete;
    ~LibraryRoot();

    const std::string& path() const { return path_; }

    // True when `relative` is a well-formed path inside the root (no checks on disk).
    static bool isWellFormed(std::string_view relative);

    // lstat of the path; none when it does not resolve or does not exist.
    std::optional<struct stat> status(std::string_view relative);
    // A read-only descriptor of a regular file; -1 (errno set) otherwise.
    int openForReading(std::string_view relative);
    // Creates a new file for writing (0644), its folders as needed; -1 on failure.
    int createFile(std::string_view relative);
    // Moves `from` to `to` without replacing anything; 0 or the errno.
    int move(std::string_view from, std::string_view to);
    // Removes a file (never a folder); 0 or the errno.
    int removeFile(std::string_view relative);
    // Creates the folder and its parents; 0 or the errno.
    int makeFolders(std::string_view relative);
    // A new read-only descriptor of a folder (the caller closes it); -1 (errno set) otherwise.
    int openFolder(std::string_view relative);

    // Forgets the folders resolved so far (they may have changed on disk).
    void forgetFolders();

private:
    explicit LibraryRoot(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    // The descriptor of the folder holding the last piece, and that piece.
    struct Parent {
        int fd;
        std::string leaf;
    };
    std::optional<Parent> parent(std::string_view relative, bool create);
    int folder(const std::string& relative, bool create);
    // Drops cached folders that were removed; false when `fd` was not one.
    bool forgetRemovedFolder(int fd);

    int fd_;
    std::string path_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> folders_;  // relative folder path to an O_PATH descriptor
};

}  // namespace kelvo::platform
