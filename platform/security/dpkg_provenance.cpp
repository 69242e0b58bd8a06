#include "platform/security/dpkg_provenance.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <oneapi/tbb/collaborative_call_once.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_sort.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace kelvo::platform {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::array<std::uint8_t, 16>> parseDigest(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    std::array<std::uint8_t, 16> digest{};
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return digest;
}

constexpr std::size_t kHashReadBytes = 1 << 20;

// The md5 of an open regular file, or none when reading fails.
std::optional<std::array<std::uint8_t, 16>> md5Of(int fd) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
    // Large reads: each system call is dear on a virtual machine.
    thread_local const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kHashReadBytes);
    for (;;) {
        ssize_t n = ::read(fd, buffer.get(), kHashReadBytes);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buffer.get(), static_cast<std::size_t>(n));
    }
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != 16) return std::nullopt;
    return digest;
}

std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// The other spelling of a path on a merged-/usr system.
std::optional<std::string> mergedUsrAlias(const std::string& path) {
    if (path.starts_with("/usr/")) {
        std::string rest = path.substr(4);
        for (const char* top : {"/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/libx32/"})
            if (rest.starts_with(top)) return rest;
        return std::nullopt;
    }
    for (const char* top : {"/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/libx32/"})
        if (path.starts_with(top)) return "/usr" + path;
    return std::nullopt;
}

}  // namespace

namespace {

std::int64_t mtimeNsOf(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The state of dpkg's records: installing, upgrading or removing a package
// adds, replaces or removes files in its info folder, which moves the
// folder's modification time.
std::string recordsStamp(const std::string& admindir) {
    struct stat st{};
    const std::string state = ::stat((admindir + "/info").c_str(), &st) == 0 ? std::to_string(mtimeNsOf(st)) : "none";
    return admindir + "\t" + state;
}

}  // namespace

DpkgProvenance::DpkgProvenance(std::string admindir, std::string indexFile)
    : admindir_(std::move(admindir)), index_(std::move(indexFile), recordsStamp(admindir_)) {}

DpkgProvenance::~DpkgProvenance() { (void)index_.save(); }

namespace {

// The number of lines of `text`, counting an unterminated last one: at
// least its number of records.
std::size_t linesOf(std::string_view text) {
    std::size_t lines = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at != end) {
        const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        ++lines;
        if (!newline) break;
        at = static_cast<const char*>(newline) + 1;
    }
    return lines;
}

// Calls `found(path, hex)` for each record of one md5sums text ("<32 hex
// digits>  <path>" lines): the path without its leading "/", the digest's
// 32 hex characters unchecked. The one reading of the records' format.
template <typename Found>
void forEachRecord(std::string_view text, Found&& found) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.size() < 35 || line[32] != ' ') continue;
        std::size_t path = line.find_first_not_of(' ', 32);
        if (path == std::string_view::npos) continue;
        std::string_view recorded = line.substr(path);
        while (recorded.starts_with('/')) recorded.remove_prefix(1);
        found(recorded, line.data());
    }
}

// Writes the records of one md5sums text to `out`, which has room for one
// per line, and returns how many it wrote.
template <typename Record>
std::size_t recordsInto(std::string_view text, Record* out) {
    std::size_t count = 0;
    forEachRecord(text, [&](std::string_view path, const char* hex) {
        out[count++] = Record{std::hash<std::string_view>{}(path), path.data(), path.size(), hex};
    });
    return count;
}

// The names of the md5sums files in dpkg's info folder, open as `dir`.
std::vector<std::string> md5sumsNames(DIR* dir) {
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).ends_with(".md5sums")) names.emplace_back(entry->d_name);
    }
    return names;
}

// Memory for reading files a piece at a time, kept from file to file: a
// fixed size, grown only for a line longer than it.
struct ReadBuffer {
    std::size_t size = std::size_t{128} << 10;
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(size);

    // Twice the room, keeping the first `kept` bytes.
    void grow(std::size_t kept) {
        auto larger = std::make_unique_for_overwrite<char[]>(2 * size);
        std::memcpy(larger.get(), bytes.get(), kept);
        bytes = std::move(larger);
        size *= 2;
    }
};

// Calls forEachRecord's `found` for every record of the regular file `name`
// in the folder open as `dir`, read through `buffer` whole lines at a time;
// false when it cannot be opened or read. Read, not mapped: on a virtual
// machine mapping and unmapping many files costs several times reading them
// into memory the process already touched, and a large file needs no large
// buffer.
template <typename Found>
bool forEachRecordIn(int dir, const char* name, ReadBuffer& buffer, Found&& found) {
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::size_t kept = 0;  // the start of a line the last read cut
    for (;;) {
        if (kept == buffer.size) buffer.grow(kept);
        const ssize_t n = ::read(fd, buffer.bytes.get() + kept, buffer.size - kept);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        const std::size_t filled = kept + static_cast<std::size_t>(n);
        const auto* last = static_cast<const char*>(::memrchr(buffer.bytes.get(), '\n', filled));
        if (!last) {
            kept = filled;
            continue;
        }
        const auto whole = static_cast<std::size_t>(last - buffer.bytes.get()) + 1;
        forEachRecord(std::string_view(buffer.bytes.get(), whole), found);
        kept = filled - whole;
        std::memmove(buffer.bytes.get(), buffer.bytes.get() + whole, kept);
    }
    ::close(fd);
    forEachRecord(std::string_view(buffer.bytes.get(), kept), found);
    return true;
}

}  // namespace

void DpkgProvenance::load() const {
    // Collaborative: pool threads that ask while the records load help read
    // them instead of blocking, and the reading runs isolated, so a helper
    // never re-enters this from an outer task.
    tbb::collaborative_call_once(loaded_, [this] {
        std::string info = admindir_ + "/info";
        DIR* dir = ::opendir(info.c_str());
        if (!dir) return;
        const std::vector<std::string> names = md5sumsNames(dir);
        // Reading the files dominates a fresh process (the system calls, not
        // the bytes), so they are mapped and parsed in parallel. Mapped, not
        // read: no copy and no zeroed buffer for some ten megabytes. dpkg
        // replaces these files by renaming new ones into place, so a mapped
        // one never shrinks under us.
        // Each file's records go straight to their place in one table, with
        // room for one per line, then close up: no second copy of them.
        texts_.resize(names.size());
        std::vector<std::size_t> room(names.size() + 1, 0);
        tbb::parallel_for(std::size_t{0}, names.size(), [&](std::size_t i) {
            if (auto text = MappedText::open(::dirfd(dir), names[i].c_str())) {
                texts_[i] = std::move(*text);
                room[i + 1] = linesOf(texts_[i].text());
            }
        });
        ::closedir(dir);
        std::partial_sum(room.begin(), room.end(), room.begin());
        sumsStorage_ = std::make_unique_for_overwrite<Record[]>(room.back());
        std::vector<std::size_t> written(names.size(), 0);
        tbb::parallel_for(std::size_t{0}, names.size(), [&](std::size_t i) {
            written[i] = recordsInto(texts_[i].text(), sumsStorage_.get() + room[i]);
        });
        std::size_t filled = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            Record* from = sumsStorage_.get() + room[i];
            std::copy(from, from + written[i], sumsStorage_.get() + filled);
            filled += written[i];
        }
        sums_ = std::span<Record>(sumsStorage_.get(), filled);
        // Ordered by the path's hash: whole numbers sort far faster than
        // paths that mostly share their first dozen characters.
        tbb::parallel_sort(sums_.begin(), sums_.end(),
                           [](const Record& a, const Record& b) { return a.hash < b.hash; });
        sumsLoaded_.store(true, std::memory_order_release);
    });
}

void DpkgProvenance::lookUp(std::span<const std::string> paths) const {
    if (sumsLoaded_.load(std::memory_order_acquire)) return;
    // Every spelling judge() may ask for, of every path not judged before.
    std::vector<std::string> keys;
    auto add = [&](std::string_view spelling) {
        while (spelling.starts_with('/')) spelling.remove_prefix(1);
        keys.emplace_back(spelling);
    };
    for (const std::string& path : paths) {
        struct stat seen{};
        if (::stat(path.c_str(), &seen) == 0) {
            const std::lock_guard lock(indexMutex_);
            if (index_.find(path, JudgedFile{seen.st_size, mtimeNsOf(seen)})) continue;
        }
        const std::string real = resolved(path);
        for (const std::string& spelling : {path, real}) {
            add(spelling);
            if (auto alias = mergedUsrAlias(spelling)) add(*alias);
        }
    }
    {
        const std::lock_guard lock(lookedUpMutex_);
        std::erase_if(keys, [&](const std::string& key) { return lookedUp_.contains(key); });
    }
    std::ranges::sort(keys);
    keys.erase(std::ranges::unique(keys).begin(), keys.end());
    if (keys.empty()) return;

    std::vector<bool> keyLength;
    for (const std::string& key : keys) {
        if (keyLength.size() <= key.size()) keyLength.resize(key.size() + 1);
        keyLength[key.size()] = true;
    }
    // The first valid digest met: a path recorded twice is answered by
    // either record, as the loaded table answers it.
    std::vector<std::optional<Digest>> found(keys.size());
    const std::string info = admindir_ + "/info";
    if (DIR* dir = ::opendir(info.c_str())) {
        ReadBuffer buffer;
        for (const std::string& name : md5sumsNames(dir)) {
            (void)forEachRecordIn(::dirfd(dir), name.c_str(), buffer, [&](std::string_view path, const char* hex) {
                if (path.size() >= keyLength.size() || !keyLength[path.size()]) return;
                const auto key = std::ranges::lower_bound(keys, path);
                if (key == keys.end() || *key != path) return;
                auto& digest = found[static_cast<std::size_t>(key - keys.begin())];
                if (!digest) digest = parseDigest(std::string_view(hex, 32));
            });
        }
        ::closedir(dir);
    }
    const std::lock_guard lock(lookedUpMutex_);
    for (std::size_t i = 0; i < keys.size(); ++i) lookedUp_.try_emplace(std::move(keys[i]), found[i]);
}

std::size_t DpkgProvenance::recordedFiles() const {
    load();
    return sums_.size();
}

std::optional<DpkgProvenance::Digest> DpkgProvenance::recorded(const std::string& path) const {
    std::string_view key = path;
    while (key.starts_with('/')) key.remove_prefix(1);
    {
        const std::lock_guard lock(lookedUpMutex_);
        if (const auto known = lookedUp_.find(key); known != lookedUp_.end()) return known->second;
    }
    load();
    std::size_t hash = std::hash<std::string_view>{}(key);
    for (auto it = std::ranges::lower_bound(sums_, hash, {}, &Record::hash); it != sums_.end() && it->hash == hash; ++it)
        if (std::string_view(it->path, it->pathSize) == key) {
            if (auto digest = parseDigest(std::string_view(it->hex, 32))) return digest;
        }
    return std::nullopt;
}

DpkgProvenance::Verdict DpkgProvenance::verdict(const std::string& path) const {
    struct stat seen{};
    const bool present = ::stat(path.c_str(), &seen) == 0;
    const JudgedFile now{seen.st_size, mtimeNsOf(seen)};
    if (present) {
        const std::lock_guard lock(indexMutex_);
        if (const auto kept = index_.find(path, now)) return *kept;
    }
    const Verdict result = judge(path);
    // What may change without the file changing (its type, whether it can be
    // read) is judged again next time.
    if (present && (result == Verdict::unrecorded || result == Verdict::matches || result == Verdict::changed)) {
        const std::lock_guard lock(indexMutex_);
        index_.keep(path, now, result);
    }
    return result;
}

DpkgProvenance::Verdict DpkgProvenance::judge(const std::string& path) const {
    // The path as given first: most callers name recorded files, and
    // resolving every component costs a system call each.
    std::string real = path;
    std::optional<Digest> expected = recorded(real);
    if (!expected) {
        if (auto alias = mergedUsrAlias(real)) expected = recorded(*alias);
    }
    if (!expected) {
        real = resolved(path);
        expected = recorded(real);
        if (!expected) {
            if (auto alias = mergedUsrAlias(real)) expected = recorded(*alias);
        }
    }
    if (!expected) return Verdict::unrecorded;

    // Opened without blocking so that a FIFO put in a program's place cannot
    // hang the check; only regular files are read.
    int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Verdict::unreadable;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Verdict::notRegular;
    }
    auto digest = md5Of(fd);
    ::close(fd);
    if (!digest) return Verdict::unreadable;
    return *digest == *expected ? Verdict::matches : Verdict::changed;
}

}  // namespace kelvo::platform
