#pragma once
// Plain text order: Unicode code points after canonical normalisation (NFC),
// case-sensitive and independent of the user's language. UTF-8 byte order is
// code-point order, so the key compares with operator<.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::security {

// The NFC form of `text` (invalid UTF-8 replaced by U+FFFD first).
std::string plainTextKey(std::string_view text);
bool plainTextLess(std::string_view a, std::string_view b);
// Sorts in plain text order; stable.
void sortPlainText(std::vector<std::string>& texts);

// The first `count` user-perceived characters of `text`.
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace kelvo::security
