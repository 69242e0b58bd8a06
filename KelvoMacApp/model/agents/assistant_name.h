#pragma once
// Whether a name an outside agent gives itself would read as the in-app
// assistant's "Sidekick": compared after dropping what does not show
// (format and default-ignorable characters, combining marks, controls,
// blanks around it) and folding case, compatibility forms (full-width "Ｓ")
// and look-alike letters of other scripts (Cyrillic "ѕ") with Unicode's
// confusables skeleton. Pure; any thread.

#include <string_view>

namespace kelvo::app {

// `given` is UTF-8; bytes that are not read as U+FFFD and never fold away.
bool readsAsAssistantName(std::string_view given);

}  // namespace kelvo::app
