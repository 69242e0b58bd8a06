/*
 * Cuts the extension out of a name as a view and compares it with listed ones, exactly or with
 * capitals folded on the extension's side only.
 */
#include "engine/base/name_extension.h"

#include <algorithm>

namespace kelvo {

namespace {

char ascii_small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` with its ASCII capitals taken as small letters equals `small`.
bool equal_folding_capitals(std::string_view text, std::string_view small) {
    // The sizes must match first, since std::equal reads as many bytes of small as text has.
    return text.size() == small.size() &&
           std::equal(text.begin(), text.end(), small.begin(), [](char a, char b) { return ascii_small(a) == b; });
}

}  // namespace

std::optional<std::string_view> name_extension(std::string_view name) {
    // "a.tar.gz" gives "gz"; ".bashrc" gives none, its only dot being at 0.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

bool extension_in(std::string_view extension, std::span<const std::string_view> list, LetterCase letter_case) {
    return std::any_of(list.begin(), list.end(), [&](std::string_view listed) {
        return letter_case == LetterCase::Exact ? extension == listed : equal_folding_capitals(extension, listed);
    });
}

}  // namespace kelvo
