/*
 * Measures how deeply a property list nests without building it and without recursion, so the
 * check cannot itself run out of stack. The leading magic picks the method: XML is scanned as
 * text, counting container tags, while the binary form is walked from its top object along the
 * references, with a list of pending objects. Binary data that cannot be followed gives false;
 * unterminated XML may give true, because the reader refuses it later.
 */
#include "KelvoMacCore/plist_nesting.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelvo::maccore {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerBytes = 32;
// A dictionary shared by many parents is visited once per parent; cap the work.
constexpr std::size_t kMaxVisits = 1u << 20;

bool xmlNestingWithin(std::string_view data, int maxDepth) {
    int depth = 0;
    for (std::size_t i = data.find('<'); i != std::string_view::npos; i = data.find('<', i + 1)) {
        const std::string_view rest = data.substr(i);
        if (rest.starts_with("</array") || rest.starts_with("</dict")) {
            --depth;
        } else if (rest.starts_with("<array") || rest.starts_with("<dict")) {
            const std::size_t close = rest.find('>');
            if (close == std::string_view::npos) return true;  // unterminated: the reader rejects it
            // An empty element such as <array/> opens no level, so it leaves the depth alone.
            if (rest[close - 1] != '/' && ++depth > maxDepth) return false;
        }
    }
    return true;
}

std::optional<std::uint64_t> readBigEndian(std::string_view data, std::uint64_t at, std::uint64_t width) {
    // The position is compared with the size first, so that the subtraction after it cannot wrap
    // around.
    if (width == 0 || width > 8 || at > data.size() || data.size() - at < width) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t k = 0; k < width; ++k) value = value << 8 | static_cast<unsigned char>(data[at + k]);
    return value;
}

bool binaryNestingWithin(std::string_view data, int maxDepth) {
    if (data.size() < kBinaryMagic.size() + kTrailerBytes) return false;
    // The trailer is the last 32 bytes: the two field sizes at 6 and 7, then three 8-byte numbers
    // for the object count, the top object and the start of the offset table.
    const std::uint64_t trailer = data.size() - kTrailerBytes;
    const auto offsetSize = static_cast<unsigned char>(data[trailer + 6]);
    const auto refSize = static_cast<unsigned char>(data[trailer + 7]);
    const auto objects = readBigEndian(data, trailer + 8, 8);
    const auto top = readBigEndian(data, trailer + 16, 8);
    const auto table = readBigEndian(data, trailer + 24, 8);
    if (offsetSize == 0 || refSize == 0 || !objects || !top || !table || *top >= *objects) return false;
    // Dividing avoids a product that could overflow. With the table at 100, the trailer at 140 and
    // 2-byte offsets, at most 20 objects fit.
    if (*table >= trailer || *objects > (trailer - *table) / offsetSize) return false;

    // Each item is an object number with its depth; the top object counts as level 1.
    std::vector<std::pair<std::uint64_t, int>> pending{{*top, 1}};
    std::size_t visits = 0;
    while (!pending.empty()) {
        const auto [object, depth] = pending.back();
        pending.pop_back();
        // A container that refers back to itself comes up one level deeper each time, so the depth
        // limit or this cap ends the walk.
        if (++visits > kMaxVisits || object >= *objects) return false;
        const auto offset = readBigEndian(data, *table + object * offsetSize, offsetSize);
        if (!offset || *offset >= data.size()) return false;
        const auto marker = static_cast<unsigned char>(data[*offset]);
        const unsigned type = marker >> 4;
        // The high half of the marker gives the type: 0xA is an array, 0xC a set, 0xD a
        // dictionary.
        if (type != 0xA && type != 0xC && type != 0xD) continue;  // not a container
        if (depth > maxDepth) return false;
        std::uint64_t count = marker & 0xF;
        std::uint64_t at = *offset + 1;
        // A low half of 15 means the count follows as an integer object whose own low half gives
        // its width as a power of two. The bytes DF 10 14 are a dictionary of 20 pairs, hence 40
        // references.
        if (count == 0xF) {
            if (at >= data.size()) return false;
            const auto countMarker = static_cast<unsigned char>(data[at]);
            if ((countMarker >> 4) != 0x1) return false;
            const std::uint64_t width = 1ull << (countMarker & 0xF);
            const auto counted = readBigEndian(data, at + 1, width);
            if (!counted) return false;
            count = *counted;
            at += 1 + width;
        }
        if (type == 0xD) count *= 2;  // keys, then values
        if (count > (data.size() - std::min<std::uint64_t>(at, data.size())) / refSize) return false;
        for (std::uint64_t k = 0; k < count; ++k) {
            const auto child = readBigEndian(data, at + k * refSize, refSize);
            if (!child) return false;
            pending.emplace_back(*child, depth + 1);
        }
    }
    return true;
}

}  // namespace

bool plistNestingWithin(std::string_view data, int maxDepth) {
    if (data.starts_with(kBinaryMagic)) return binaryNestingWithin(data, maxDepth);
    return xmlNestingWithin(data, maxDepth);
}

}  // namespace kelvo::maccore
