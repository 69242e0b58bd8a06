#pragma once
// Letters that look like Latin ones ("е" of Cyrillic for "e"), folded to the
// Latin letter, as Unicode's confusables skeleton pairs them, and the
// compatibility forms of Latin letters (full-width "ｅ"), and digits written
// for letters. Pure; any thread.

#include <string>
#include <string_view>

namespace kelvo::intent {

// `text` with every such character replaced by the Latin letter (lower
// case); everything else as it is.
std::string latinLookAlikes(std::string_view text);

// A token of letters and digits with each digit read as the letter it is
// written for (0 o, 1 l, 3 e, 4 a, 5 s, 7 t): "d3l3t3" is "delete". A token
// without a letter, such as an amount, stays as it is.
std::string digitsAsLetters(std::string_view token);

}  // namespace kelvo::intent
