#include "KelvoIntent/intent_text.h"

#include <cmath>
#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "KelvoIntent/graphemes.h"
#include "KelvoMacCore/format.h"

namespace kelvo::intent::IntentText {

namespace {

bool becomes_space(UChar32 c) {
    switch (c) {
        case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029: return true;
        default: break;
    }
    const int8_t type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

// Control and format scalars (the zero-width joiner among them) as spaces.
std::string spaced(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachScalar(text, [&](UChar32 c, std::string_view bytes) {
        if (c >= 0 && becomes_space(c)) {
            out += ' ';
        } else {
            out.append(bytes);
        }
    });
    return out;
}

}  // namespace

std::string display(std::string_view text, int limit) {
    const std::string spaced_text = spaced(text);
    std::string joined;
    std::size_t characters = 0;
    bool gap = false;
    std::vector<std::size_t> ends;  // byte end of each character kept, to cut without splitting one
    for (std::string_view ch : graphemes(spaced_text)) {
        if (isWhitespace(ch)) {
            gap = !joined.empty();
            continue;
        }
        if (gap) {
            joined += ' ';
            ends.push_back(joined.size());
            ++characters;
            gap = false;
        }
        joined.append(ch);
        ends.push_back(joined.size());
        ++characters;
    }
    const auto cap = static_cast<std::size_t>(limit < 1 ? 1 : limit);
    if (characters <= cap) return joined;
    std::string cut = cap > 1 ? joined.substr(0, ends[cap - 2]) : std::string();
    return cut + "…";
}

std::string gigabytes(double value) {
    // printf writes any finite double in full, so no integer cast can overflow.
    char text[400];
    if (value < 1) {
        std::snprintf(text, sizeof text, "%.0f MB", std::round(value * 1000));
    } else if (value == std::floor(value)) {
        std::snprintf(text, sizeof text, "%.0f GB", value);
    } else {
        std::snprintf(text, sizeof text, "%.1f GB", value);
    }
    return text;
}

std::string size(std::uint64_t bytes) { return kelvo::format::upTo(bytes); }

std::string count(std::int64_t n, std::string_view singular, std::string_view plural) {
    return kelvo::format::count(n, singular, plural);
}

std::string list(const std::vector<std::string>& names) {
    switch (names.size()) {
        case 0: return "nothing";
        case 1: return names[0];
        case 2: return names[0] + " and " + names[1];
        case 3: return names[0] + ", " + names[1] + " and " + names[2];
        default: return names[0] + ", " + names[1] + " and " + std::to_string(names.size() - 2) + " more";
    }
}

}  // namespace kelvo::intent::IntentText
