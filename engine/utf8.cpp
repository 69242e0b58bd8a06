#include "engine/utf8.h"

#include <cstdint>

namespace kelvo::utf8 {

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there
// do not start one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t valid_sequence_length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + need > s.size()) return 0;
    const std::uint8_t b1 = byte(i + 1);
    if (b1 < lo || b1 > hi) return 0;
    for (std::size_t k = 2; k < need; ++k) {
        const std::uint8_t b = byte(i + k);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return need;
}

// How many bytes one replacement character stands for: the longest prefix of a
// broken sequence that could still have been valid (at least one byte).
std::size_t invalid_prefix_length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    std::size_t need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) { need = 3; if (b0 == 0xE0) lo = 0xA0; if (b0 == 0xED) hi = 0x9F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { need = 4; if (b0 == 0xF0) lo = 0x90; if (b0 == 0xF4) hi = 0x8F; }
    else return 1;
    std::size_t k = 1;
    for (; k < need && i + k < s.size(); ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        const std::uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) break;
    }
    return k;
}

}  // namespace

std::string completion_of_cut_tail(std::string_view bytes) {
    // A cut character's lead byte stands at most three bytes from the end.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const std::size_t start = bytes.size() - back;
        const auto lead = static_cast<std::uint8_t>(bytes[start]);
        if ((lead & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t need = 0;
        std::uint8_t lo = 0x80;  // the smallest second byte that keeps the character valid
        if (lead >= 0xC2 && lead <= 0xDF) need = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) { need = 3; if (lead == 0xE0) lo = 0xA0; }
        else if (lead >= 0xF0 && lead <= 0xF4) { need = 4; if (lead == 0xF0) lo = 0x90; }
        if (need <= back) return {};  // not a lead byte, or its character is whole
        if (invalid_prefix_length(bytes, start) != back) return {};  // not a valid beginning
        std::string completion;
        for (std::size_t k = back; k < need; ++k) completion += static_cast<char>(k == 1 ? lo : 0x80);
        return completion;
    }
    return {};
}

bool is_valid(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = valid_sequence_length(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = valid_sequence_length(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += invalid_prefix_length(bytes, i);
        }
    }
    return out;
}

}  // namespace kelvo::utf8
