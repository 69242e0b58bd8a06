#include "engine/base/utf8.h"

#include <algorithm>
#include <cstdint>

namespace kelvo::utf8 {

namespace {

// What a first byte asks of the bytes after it. `need` is the sequence's
// length: 1 for ASCII, 0 for a byte that cannot start one. `lo` and `hi`
// bound the second byte, which rules out overlong forms, surrogates and
// values past U+10FFFF.
struct Lead {
    std::size_t need = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
};

Lead lead_of(std::uint8_t b0) {
    if (b0 < 0x80) return {1};
    if (b0 >= 0xC2 && b0 <= 0xDF) return {2};
    if (b0 >= 0xE0 && b0 <= 0xEF) return {3, std::uint8_t(b0 == 0xE0 ? 0xA0 : 0x80), std::uint8_t(b0 == 0xED ? 0x9F : 0xBF)};
    if (b0 >= 0xF0 && b0 <= 0xF4) return {4, std::uint8_t(b0 == 0xF0 ? 0x90 : 0x80), std::uint8_t(b0 == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

// How many bytes of the sequence starting at `i` are right so far: its whole
// length when it is valid, fewer when it breaks off or is cut by the end.
std::size_t good_prefix(std::string_view s, std::size_t i) {
    const Lead lead = lead_of(static_cast<std::uint8_t>(s[i]));
    if (lead.need <= 1) return lead.need;
    std::size_t k = 1;
    for (; k < lead.need && i + k < s.size(); ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        if (b < (k == 1 ? lead.lo : 0x80) || b > (k == 1 ? lead.hi : 0xBF)) break;
    }
    return k;
}

}  // namespace

std::size_t sequence_length(std::string_view s, std::size_t i) {
    const std::size_t good = good_prefix(s, i);
    return good == lead_of(static_cast<std::uint8_t>(s[i])).need ? good : 0;
}

std::string completion_of_cut_tail(std::string_view bytes) {
    // A cut character's lead byte stands at most three bytes from the end.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const std::size_t start = bytes.size() - back;
        const auto first = static_cast<std::uint8_t>(bytes[start]);
        if ((first & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const Lead lead = lead_of(first);
        if (lead.need <= back) return {};                         // not a lead byte, or its character is whole
        if (good_prefix(bytes, start) != back) return {};         // not a valid beginning
        std::string completion;
        for (std::size_t k = back; k < lead.need; ++k) completion += static_cast<char>(k == 1 ? lead.lo : 0x80);
        return completion;
    }
    return {};
}

bool is_valid(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequence_length(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = sequence_length(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            // One replacement for the longest part that could have been valid.
            out.append("\xEF\xBF\xBD");
            i += std::max<std::size_t>(good_prefix(bytes, i), 1);
        }
    }
    return out;
}

}  // namespace kelvo::utf8
