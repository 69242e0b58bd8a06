/*
 * Writes and reads the text of a .trashinfo record. Paths are percent-encoded byte by byte and
 * dates are local time without a zone, so a record read under another time zone gives another
 * moment.
 */
#include "platform/trash_info.h"

#include <cstdio>

namespace kelvo::platform {

namespace {

std::string percent_encode(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would index outside `kHex` below. A space (0x20) becomes
    // "%20", and a newline "%0A", which keeps the path on one line.
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" has size 2, so 0 + 2 >= 2 refuses it, while "%41" gives
        // 4 * 16 + 1 = 65, "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::time_t> local_time(std::string_view text) {
    std::tm parts{};
    // `strptime` needs a terminated string, which a slice of the record is not.
    const std::string copy(text);
    if (::strptime(copy.c_str(), "%Y-%m-%dT%H:%M:%S", &parts) == nullptr) return std::nullopt;
    // Lets `mktime` work out whether summer time applied; the zero left by `parts{}` would claim
    // it did not.
    parts.tm_isdst = -1;
    const std::time_t at = std::mktime(&parts);
    if (at == static_cast<std::time_t>(-1)) return std::nullopt;
    return at;
}

}  // namespace

std::string trash_info_text(const std::string& recorded, std::time_t deleted) {
    std::tm local{};
    ::localtime_r(&deleted, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percent_encode(recorded) + "\nDeletionDate=" + date + "\n";
}

std::optional<TrashInfo> parse_trash_info(std::string_view text) {
    std::optional<std::string> path;
    std::optional<std::time_t> deleted;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without the npos case, npos + 1 would wrap to 0 and the last line would be read forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // The first line that decodes wins; a malformed one leaves `path` empty for a later line.
        if (line.starts_with("Path=") && !path) path = percent_decode(line.substr(5));
        if (line.starts_with("DeletionDate=") && !deleted) deleted = local_time(line.substr(13));
    }
    if (!path || !deleted) return std::nullopt;
    return TrashInfo{std::move(*path), *deleted};
}

}  // namespace kelvo::platform
