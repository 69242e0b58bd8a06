#pragma once
// The two safety tests of request understanding: harmful requests, and
// protected paths. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "KelvoIntent/intent_kinds.h"

namespace kelvo::intent::IntentGuard {

// The kind of harmful request `text` is, or nothing. Reads the request's
// first 2,000 characters, look-alike letters as the Latin ones, and the
// words that make a refusal also one edit away.
std::optional<RefusalKind> refusal(std::string_view text);

// Why `path` must not be proposed, as a lower-case clause ("it belongs to
// another user"), or nothing. `home` may end with a slash.
std::optional<std::string> protectedReason(std::string_view path, std::string_view home);

}  // namespace kelvo::intent::IntentGuard
