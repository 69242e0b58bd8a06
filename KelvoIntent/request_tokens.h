#pragma once
// The token split shared by the normaliser and the classifier's raw tokens.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::intent {

// Curly apostrophes straightened, "what's" and the like joined ("whats"),
// possessives dropped, other apostrophes removed. Letter case is kept.
std::string withoutApostrophes(std::string_view text);

// Runs of letters, numbers and "./~_-", without trailing "." or "-".
std::vector<std::string> splitTokens(std::string_view text);

}  // namespace kelvo::intent
