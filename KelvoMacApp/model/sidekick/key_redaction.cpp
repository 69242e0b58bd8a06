/*
 * Puts a mark in place of a key found in a text.
 */
#include "KelvoMacApp/model/sidekick/key_redaction.h"

#include <string_view>

namespace kelvo::app {

std::string withoutKey(std::string text, const std::optional<std::string>& key) {
    // An empty key matches at every position, so the loop would never end.
    if (!key || key->empty()) return text;
    constexpr std::string_view kHidden = "…";
    for (auto at = text.find(*key); at != std::string::npos; at = text.find(*key, at + kHidden.size()))
        text.replace(at, key->size(), kHidden);
    return text;
}

}  // namespace kelvo::app
