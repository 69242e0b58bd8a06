#include "platform/security/provenance_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "engine/fs/file_io.h"

namespace kelvo::platform {

namespace {

// The first line names the format and the records' state; then one verdict
// a line: "<verdict>\t<size>\t<mtime ns>\t<path>".
constexpr std::string_view kHeader = "kelvo provenance index 1\t";
constexpr std::size_t kLargestIndex = 64u << 20;

// The index's text, when it is a regular file of this user's own that no one
// else may write: a verdict planted by someone else would vouch for a program.
std::optional<std::string> ownText(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                     (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_size >= 0 &&
                     static_cast<std::size_t>(st.st_size) <= kLargestIndex;
    std::string text;
    if (own) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t filled = 0;
        while (filled < text.size()) {
            const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
            if (n <= 0) break;
            filled += static_cast<std::size_t>(n);
        }
        text.resize(filled);
    }
    ::close(fd);
    if (!own) return std::nullopt;
    return text;
}

// Writes `text` to the new file `file`, readable and writable by this user
// alone, whatever the umask: reading refuses an index others may write.
bool writeOwn(const std::string& file, std::string_view text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = ::fchmod(fd, 0600) == 0;
    while (written && !text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        written = n > 0;
        if (written) text.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::close(fd) == 0 && written;
}

template <typename Number>
bool field(std::string_view& line, Number& value) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + tab, value);
    if (error != std::errc() || end != line.data() + tab) return false;
    line.remove_prefix(tab + 1);
    return true;
}

}  // namespace

ProvenanceIndex::ProvenanceIndex(std::string file, std::string recordsStamp)
    : file_(std::move(file)), stamp_(std::move(recordsStamp)) {}

void ProvenanceIndex::read() {
    read_ = true;
    if (file_.empty()) return;
    const std::optional<std::string> text = ownText(file_);
    if (!text) return;
    std::string_view rest = *text;
    const std::size_t headerEnd = rest.find('\n');
    if (headerEnd == std::string_view::npos || rest.substr(0, headerEnd) != std::string(kHeader) + stamp_) return;
    rest.remove_prefix(headerEnd + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) break;  // a line cut short is dropped
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        int verdict = -1;
        Kept kept{};
        if (!field(line, verdict) || !field(line, kept.judged.size) || !field(line, kept.judged.mtimeNs) ||
            line.empty())
            continue;
        if (verdict < static_cast<int>(ProvenanceVerdict::unrecorded) ||
            verdict > static_cast<int>(ProvenanceVerdict::unreadable))
            continue;
        kept.verdict = static_cast<ProvenanceVerdict>(verdict);
        kept_.insert_or_assign(std::string(line), kept);
    }
}

std::optional<ProvenanceVerdict> ProvenanceIndex::find(const std::string& path, const JudgedFile& now) {
    if (!read_) read();
    const auto found = kept_.find(path);
    if (found == kept_.end() || found->second.judged.size != now.size || found->second.judged.mtimeNs != now.mtimeNs)
        return std::nullopt;
    return found->second.verdict;
}

void ProvenanceIndex::keep(const std::string& path, const JudgedFile& judged, ProvenanceVerdict verdict) {
    if (!read_) read();
    if (path.empty() || path.find('\n') != std::string::npos) return;  // one line per verdict
    kept_.insert_or_assign(path, Kept{judged, verdict});
    changed_ = true;
}

bool ProvenanceIndex::save() {
    if (!changed_ || file_.empty()) return true;
    std::string text = std::string(kHeader) + stamp_ + "\n";
    for (const auto& [path, kept] : kept_) {
        text += std::to_string(static_cast<int>(kept.verdict)) + '\t' + std::to_string(kept.judged.size) + '\t' +
                std::to_string(kept.judged.mtimeNs) + '\t' + path + '\n';
    }
    // Renamed over the old file, so a process reading it at the same time
    // sees the whole old index or the whole new one.
    const std::size_t slash = file_.rfind('/');
    if (slash != std::string::npos && slash > 0 && !create_dir_all(file_.substr(0, slash))) return false;
    const std::string fresh = file_ + "." + std::to_string(::getpid()) + ".new";
    if (!writeOwn(fresh, text) || ::rename(fresh.c_str(), file_.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    changed_ = false;
    return true;
}

}  // namespace kelvo::platform
