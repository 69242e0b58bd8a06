#pragma once
// Letters that look like Latin ones ("е" of Cyrillic for "e"), folded to the
// Latin letter, as Unicode's confusables skeleton pairs them, and the
// compatibility forms of Latin letters (full-width "ｅ"). Pure; any thread.

#include <string>
#include <string_view>

namespace kelvo::intent {

// `text` with every such character replaced by the Latin letter (lower
// case); everything else as it is.
std::string latinLookAlikes(std::string_view text);

}  // namespace kelvo::intent
