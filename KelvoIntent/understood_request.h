#pragma once
// How much of a typed request is read. Nobody types more than a long paste;
// past that, reading on would only cost time, and the patterns that read a
// request cost more the longer it is.

#include <cstddef>
#include <string_view>

namespace kelvo::intent {

struct UnderstoodRequest {
    // Its first `understoodCharacters` characters: the part that is read.
    static constexpr std::size_t understoodCharacters = 2000;

    std::string_view text;
    // The request went on past `text`; the rest is not read.
    bool cut = false;
};

// Looks at no more of `request` than its first 64 bytes a character, so a
// long run of combining marks costs no more than ordinary text.
UnderstoodRequest understoodPart(std::string_view request);

}  // namespace kelvo::intent
