#pragma once
// The extension of one entry name and its test against a list of extensions,
// without allocating: both run for every folder entry a walk or a scan meets.

#include <optional>
#include <span>
#include <string_view>

namespace kelvo {

// The bytes after the last "." of `name` (one name, not a path), when that "."
// is not the name's first byte; none otherwise. May be empty ("notes.").
std::optional<std::string_view> name_extension(std::string_view name);

enum class LetterCase {
    Exact,               // bytes compared as they are
    AsciiCapitalsSmall,  // ASCII capitals in the extension taken as their small letters
};

// True when `extension` equals one of `list`. The lists are ASCII (small
// letters where `letter_case` folds capitals), so an extension with bytes that
// are not ASCII, valid UTF-8 or not, never matches.
bool extension_in(std::string_view extension, std::span<const std::string_view> list, LetterCase letter_case);

}  // namespace kelvo
