#pragma once
// Name similarity for apps, categories and malware findings. Pure; any thread.
// Lengths and distances count user-perceived characters.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::intent::Fuzzy {

// Lower-cased, a trailing ".app" dropped, only letters, marks and digits kept.
std::string key(std::string_view name);

// The lower-case words of a name, split at anything not a letter or number.
std::vector<std::string> words(std::string_view name);

// Optimal string alignment distance (adjacent swaps cost 1, no character is
// edited twice); characters compare by canonical equality.
int distance(std::string_view a, std::string_view b);
// The distance, or `limit` + 1 when it is more than `limit` (found sooner).
int distance(std::string_view a, std::string_view b, int limit);

// The text in canonical composition (NFC).
std::string composed(std::string_view text);

// A word as `distance` compares it (composed, split into characters), made
// once for comparisons with many words.
class Spelling {
public:
    explicit Spelling(std::string_view word);

    // Characters outside ASCII: each costs an edit against a word of ASCII
    // letters, since no ASCII character equals one of them.
    std::size_t nonAsciiCharacters() const { return non_ascii_; }

    // The distance, or `limit` + 1 when it is more than `limit`.
    friend int distance(const Spelling& a, const Spelling& b, int limit);

private:
    std::vector<std::string> characters_;
    std::size_t non_ascii_ = 0;
};
int distance(const Spelling& a, const Spelling& b, int limit);

// How well `query` (the name as the request gives it) fits `candidate` (the
// application's name), from 0 to 1. Not symmetric.
double score(std::string_view query, std::string_view candidate);

}  // namespace kelvo::intent::Fuzzy
