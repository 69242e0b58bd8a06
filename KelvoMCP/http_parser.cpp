/*
 * Implements the pieces of HTTP/1.x parsing that need no connection state: heads, declared body
 * lengths and chunk size lines. parse runs a temporary HTTPRequestReader over the whole buffer,
 * and that reader calls back into parseHead, isChunked, declaredLength and chunkSize. A head must
 * pass the UTF-8 check before it is split into lines and fields. Refusals are returned as an
 * HTTPParseFailure with a status and one line of text, or as an empty optional that the caller
 * turns into one.
 */
#include "KelvoMCP/http_parser.h"

#include "KelvoMCP/http_request_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace kelvo::mcp {
namespace {

constexpr std::string_view kCRLF = "\r\n";

// Walks the text one character at a time. The lead byte fixes the length, and for some leads also
// a narrower range for the second byte; later bytes must lie in 0x80 to 0xBF. Empty text is valid.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        std::size_t length = 1;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII
        // characters.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // A smaller second byte would be an overlong form of a character below U+0800; for
            // lead 0xED the upper bound 0x9F keeps out the surrogates U+D800 to U+DFFF.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // Below 0x90 the character would fit in three bytes; after lead 0xF4, anything above
            // 0x8F would pass U+10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A character cut off by the end of the text is invalid, and this check keeps the loop
        // below within bounds.
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

// Length of the white space (a Unicode space separator or tab) that starts
// `s`, or 0.
std::size_t space_at_start(std::string_view s) {
    if (s.empty()) return 0;
    if (s[0] == ' ' || s[0] == '\t') return 1;
    static constexpr std::string_view kWideSpaces[] = {
        "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view space : kWideSpaces) {
        if (s.starts_with(space)) return space.size();
    }
    // U+2000 to U+200A
    if (s.size() >= 3 && s[0] == '\xE2' && s[1] == '\x80' && static_cast<unsigned char>(s[2]) >= 0x80 &&
        static_cast<unsigned char>(s[2]) <= 0x8A) {
        return 3;
    }
    return 0;
}

std::size_t space_at_end(std::string_view s) {
    // Tries suffixes of one to three bytes, the lengths space_at_start can report. The match must
    // cover the whole suffix, so a space followed by other bytes doesn't count.
    for (std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        if (s.size() >= length && space_at_start(s.substr(s.size() - length)) == length) return length;
    }
    return 0;
}

std::string_view trimmed(std::string_view s) {
    while (const std::size_t n = space_at_start(s)) s.remove_prefix(n);
    while (const std::size_t n = space_at_end(s)) s.remove_suffix(n);
    return s;
}

std::string lowercased(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be as plain char.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The views point into `head`, which must outlive them. Text without CR LF gives one line, and
// text ending in CR LF gives an empty last one.
std::vector<std::string_view> split_lines(std::string_view head) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = head.find(kCRLF, start);
        if (end == std::string_view::npos) {
            lines.push_back(head.substr(start));
            return lines;
        }
        lines.push_back(head.substr(start, end - start));
        start = end + 2;
    }
}

std::vector<std::string_view> split_at_spaces(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= line.size()) {
        auto end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        // Runs of spaces count as one separator, since empty stretches are dropped: "GET  /x
        // HTTP/1.1" with two spaces after GET still gives three pieces.
        if (end > start) pieces.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// An optional sign followed by digits, within the signed 64-bit range.
std::optional<std::int64_t> decimal(std::string_view text) {
    // std::from_chars takes a minus sign but not a plus, so the plus is removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early is a refusal too: "12abc" converts to 12 but leaves `end` at the "a".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::size_t> HTTPParser::find(std::string_view needle, std::string_view haystack,
                                             std::size_t from) {
    if (needle.empty() || from > haystack.size()) return std::nullopt;
    const auto at = haystack.find(needle, from);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

HTTPParseFailure HTTPParser::tooLarge() const {
    // Whole mebibytes, rounded down: a limit of 1,572,864 bytes is reported as 1 MB.
    return {413, "Request body exceeds " + std::to_string(maxBodyBytes_ / 1'048'576) + " MB"};
}

// Each call starts again from the first byte of `buffer` and stops at the first complete request,
// so bytes after it are left for the caller, who finds them through `consumed`.
HTTPParseResult HTTPParser::parse(std::string_view buffer) const {
    HTTPRequestReader reader(maxBodyBytes_, buffer);
    while (true) {
        HTTPReadStep step = reader.next();
        // A finished head isn't a result here; the next step goes on to the body.
        if (std::holds_alternative<HTTPHeadRead>(step)) continue;
        if (auto* parsed = std::get_if<HTTPParsed>(&step)) return std::move(*parsed);
        if (auto* failure = std::get_if<HTTPParseFailure>(&step)) return std::move(*failure);
        return HTTPNeedMore{};
    }
}

std::variant<HTTPRequest, HTTPParseFailure> HTTPParser::parseHead(std::string_view head) {
    if (!valid_utf8(head)) return HTTPParseFailure{400, "Headers are not valid UTF-8"};

    std::vector<std::string_view> lines = split_lines(head);
    // Empty lines before the request line are skipped, so a stray CR LF after an earlier request
    // does no harm.
    const auto firstLine = std::ranges::find_if(lines, [](std::string_view l) { return !l.empty(); });
    if (firstLine == lines.end()) return HTTPParseFailure{400, "Missing request line"};

    const std::vector<std::string_view> pieces = split_at_spaces(*firstLine);
    if (pieces.size() != 3 || !pieces[2].starts_with("HTTP/1.")) {
        return HTTPParseFailure{400, "Malformed request line"};
    }

    HTTPRequest request;
    for (auto line = firstLine + 1; line != lines.end(); ++line) {
        if (line->empty()) continue;
        const auto colon = line->find(':');
        if (colon == std::string_view::npos) return HTTPParseFailure{400, "Malformed header line"};
        // Lower-casing the name makes lookups independent of the sender's spelling, and is why
        // HTTPRequest::header expects lower case.
        const std::string name = lowercased(trimmed(line->substr(0, colon)));
        const std::string_view value = trimmed(line->substr(colon + 1));
        if (name.empty() || name.find(' ') != std::string::npos) {
            return HTTPParseFailure{400, "Malformed header name"};
        }
        // try_emplace leaves an existing entry alone, so a repeated header is appended to it: "a:
        // 1" and then "A: 2" end up as "1, 2" under "a".
        const auto [it, added] = request.headers.try_emplace(name, value);
        if (!added) {
            it->second += ", ";
            it->second += value;
        }
    }
    std::string method(pieces[0]);
    std::ranges::transform(method, method.begin(), [](unsigned char c) { return std::toupper(c); });
    request.method = std::move(method);
    request.target = std::string(pieces[1]);
    request.version = std::string(pieces[2]);
    return request;
}

bool HTTPParser::isChunked(const HTTPRequest& head) {
    const std::string* coding = head.header("transfer-encoding");
    return coding && lowercased(*coding).find("chunked") != std::string::npos;
}

// A missing header means a length of 0. Repeated headers arrive joined by parseHead, so two
// lengths of 5 read as "5, 5", which decimal refuses, giving 400. A length equal to the limit is
// accepted.
std::variant<std::int64_t, HTTPParseFailure> HTTPParser::declaredLength(const HTTPRequest& head) const {
    std::int64_t length = 0;
    if (const std::string* declared = head.header("content-length")) {
        const auto value = decimal(trimmed(*declared));
        if (!value || *value < 0) return HTTPParseFailure{400, "Invalid Content-Length"};
        length = *value;
    }
    if (length > maxBodyBytes_) return tooLarge();
    return length;
}

std::optional<std::size_t> HTTPParser::chunkSize(std::string_view line) {
    if (line.size() > kMaxChunkLineBytes) return std::nullopt;
    if (std::ranges::any_of(line, [](char c) { return static_cast<unsigned char>(c) > 127; })) return std::nullopt;
    // The first non-empty piece before any ";" (extensions are ignored).
    std::string_view sizeText;
    // Takes "1a" from "1a;name=x", which gives 26. Empty pieces are passed over, so ";;1a" gives
    // the same, but a piece of white space alone ends the search and leaves the size text empty.
    for (std::size_t start = 0; start <= line.size();) {
        auto end = line.find(';', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) {
            sizeText = trimmed(line.substr(start, end - start));
            break;
        }
        start = end + 1;
    }
    // Fifteen hexadecimal digits are at most 60 bits, so the conversion below can't overflow and
    // its error result needn't be looked at.
    if (sizeText.empty() || sizeText.size() > 15 ||
        !std::ranges::all_of(sizeText, [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    std::uint64_t size = 0;
    std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
    return static_cast<std::size_t>(size);
}

}  // namespace kelvo::mcp
