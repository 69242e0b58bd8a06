#pragma once
// A provider's server may send the person's API key back (an echo of the
// request, a hostile server); every text that comes back from one and is
// kept in a chat (replies, model names, step lines, error messages) passes
// through here first, so the key never reaches the chat file in clear.

#include <optional>
#include <string>

namespace kelvo::app {

// `text` with every occurrence of `key` replaced by "…"; unchanged when there
// is no key.
std::string withoutKey(std::string text, const std::optional<std::string>& key);

}  // namespace kelvo::app
