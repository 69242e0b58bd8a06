/*
 * Turns a list of entries into real files, folders and links below a root. The small factory
 * functions only fill in entries; build_fixture_tree then goes over the list twice, first making
 * everything with ordinary permissions, then setting the requested modes. List order matters in
 * the first pass, since a hard link needs its target on disk already. Failed system calls end in
 * an exception that carries the path and the system's error text, and what was built until then is
 * left in place.
 */
#include "test-support/fixture_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kelvo::testing {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
    throw std::runtime_error("fixture: cannot " + what + " " + path.string() + ": " + std::strerror(err));
}

// Every folder above `path`, one mkdir per component (the library's
// create_directories gives up on deep paths well below the system's limit).
void make_parents(const fs::path& path) {
    const std::string text = path.string();
    // The search starts at 1 to skip the slash of an absolute path, and the last component is left
    // to the caller: "/t/a/b" makes "/t" and "/t/a".
    for (std::size_t slash = text.find('/', 1); slash != std::string::npos; slash = text.find('/', slash + 1)) {
        const std::string prefix = text.substr(0, slash);
        // EEXIST is the usual case, as the root and folders shared with earlier entries are met
        // again for each entry.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) fail("make the folders above", path, errno);
    }
}

void write_data(const fs::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("create", path, errno);
    // Non-zero bytes, so no file system can store the data as holes.
    const std::string chunk(64 * 1024, 'k');
    // A size of 100 KiB takes one write of 64 KiB and one of 36 KiB. A short write only lowers
    // `left` by what was taken, and size 0 skips the loop, leaving an empty file.
    std::uint64_t left = size;
    while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        const ssize_t written = ::write(fd, chunk.data(), n);
        if (written <= 0) {
            // Kept before close, which may overwrite errno.
            const int err = errno;
            ::close(fd);
            fail("write", path, err);
        }
        left -= static_cast<std::uint64_t>(written);
    }
    ::close(fd);
}

// A file of `size` bytes that are all holes; any data it held before is dropped.
void write_holes(const fs::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("create", path, errno);
    // Growing an empty file this way sets its length without writing data; O_TRUNC above made sure
    // that it starts empty.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int err = errno;
        ::close(fd);
        fail("size", path, err);
    }
    ::close(fd);
}

void make_entry(const fs::path& root, const FixtureEntry& entry) {
    // Joining with an absolute path would drop the root, so entry paths have to be relative.
    const fs::path path = root / entry.path;
    make_parents(path);
    switch (entry.kind) {
        case FixtureEntry::Kind::Folder:
            // The folder may already be there as the parent of an earlier entry, as "closed" is in
            // awkward_fixture; its mode is still applied later.
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) fail("make folder", path, errno);
            break;
        case FixtureEntry::Kind::File:
            write_data(path, entry.size);
            break;
        case FixtureEntry::Kind::SparseFile:
            write_holes(path, entry.size);
            break;
        case FixtureEntry::Kind::HardLink:
            // The target is looked up below the root here, while a symbolic link's text is stored
            // untouched and resolved from the link's own folder.
            if (::link((root / entry.target).c_str(), path.c_str()) != 0) fail("hard-link", path, errno);
            break;
        case FixtureEntry::Kind::Symlink:
            if (::symlink(entry.target.c_str(), path.c_str()) != 0) fail("make link", path, errno);
            break;
    }
}

}  // namespace

FixtureEntry folder(std::string path, std::optional<mode_t> mode) {
    return {FixtureEntry::Kind::Folder, std::move(path), 0, {}, mode};
}
FixtureEntry file(std::string path, std::uint64_t size) { return {FixtureEntry::Kind::File, std::move(path), size, {}, {}}; }
FixtureEntry sparse_file(std::string path, std::uint64_t size) {
    return {FixtureEntry::Kind::SparseFile, std::move(path), size, {}, {}};
}
FixtureEntry hard_link(std::string path, std::string existing) {
    return {FixtureEntry::Kind::HardLink, std::move(path), 0, std::move(existing), {}};
}
FixtureEntry symbolic_link(std::string path, std::string link_text) {
    return {FixtureEntry::Kind::Symlink, std::move(path), 0, std::move(link_text), {}};
}

void build_fixture_tree(const fs::path& root, const std::vector<FixtureEntry>& entries) {
    for (const FixtureEntry& entry : entries) make_entry(root, entry);

    // The pointers refer into `entries`, which stays unchanged while they are in use.
    std::vector<const FixtureEntry*> with_mode;
    for (const FixtureEntry& entry : entries) {
        if (entry.mode) with_mode.push_back(&entry);
    }
    // Deepest first: closing a folder must not stop its insides from being set.
    std::stable_sort(with_mode.begin(), with_mode.end(), [](const FixtureEntry* a, const FixtureEntry* b) {
        // Depth is the number of slashes: "a/b/c" (2) comes before "a/b" (1) and "a" (0). Entries
        // of equal depth keep their list order.
        return std::count(a->path.begin(), a->path.end(), '/') > std::count(b->path.begin(), b->path.end(), '/');
    });
    for (const FixtureEntry* entry : with_mode) {
        const fs::path path = root / entry->path;
        // Unlike the mode given to mkdir, this one is not narrowed by the umask, so the folder
        // gets exactly the bits asked for.
        if (::chmod(path.c_str(), *entry->mode) != 0) fail("set the mode of", path, errno);
    }
}

// Two orders in this list matter: "media/shared.mov" comes before the hard link to it, and
// "closed" gets its mode 0 only after its file exists. In the names with \x escapes, the character
// after each escape must not be a hex digit, or the compiler would read it as part of the escape.
std::vector<FixtureEntry> awkward_fixture() {
    return {
        folder("docs/empty"),
        file("docs/report.txt", 10 * 1024),
        file("docs/big.bin", 3 * 1024 * 1024),
        file("docs/zero.bin", 0),
        sparse_file("docs/sparse.img", 64 * 1024 * 1024),
        file("docs/deep/er/still/deeper/leaf.txt", 5000),
        file("media/shared.mov", 2 * 1024 * 1024),
        hard_link("docs/shared-again.mov", "media/shared.mov"),
        symbolic_link("media/to-big", "../docs/big.bin"),
        symbolic_link("media/to-docs", "../docs"),
        symbolic_link("media/dangling", "no/such/thing"),
        file("Apps/Tool.app/Contents/MacOS/tool", 1536 * 1024),
        file("Apps/Tool.app/Contents/Info.plist", 2048),
        file("Pictures/Photos Library.photoslibrary/originals/a.heic", 1200 * 1024),
        file("Pictures/Photos Library.photoslibrary/database/db.sqlite", 8192),
        file("odd/\xff\xfe-not-utf8/inside.bin", 1280 * 1024),
        file("odd/caf\xe9.txt", 4096),
        file("odd/with space.txt", 100),
        file("odd/-leading-dash", 100),
        file("odd/line\nbreak", 100),
        file("odd/.../dots-folder-file", 100),
        file("closed/secret.bin", 4096),
        folder("closed", 0),
    };
}

}  // namespace kelvo::testing
