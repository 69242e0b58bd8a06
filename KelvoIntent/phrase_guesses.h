#pragma once
// The guard's reading of misspelt phrases of several words: a run of tokens
// taken for such a phrase when each of the phrase's words is at most a few
// edits away, so "all myt data" reads as "all my data" and "vyf iles" as "my
// files". A word of up to six letters may take one edit, a longer one two, as
// the normaliser corrects single words; a space lost, added or moved counts
// as an edit of the word after it, so words run together or split apart are
// read too. A word of one or two letters changed into another ("in all" for
// "it all", "by file" for "my files") is taken for a typo only in a phrase
// of three words or more; a letter added to it ("iyt all") always is. Only the guard reads this way: a guess may make a refusal, never
// let a request through. Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::intent {

class PhraseGuesses {
public:
    // Phrases of lower-case ASCII words separated by single spaces; those of
    // one word are left out (single words are guessed on their own).
    explicit PhraseGuesses(const std::vector<std::string>& phrases);

    // `tokens` with each run that is taken for a phrase, and is not already
    // exactly one, replaced by the phrase's words. Runs are looked for from the
    // start, the first phrase that fits wins, and the reading goes on after
    // the run.
    std::vector<std::string> read(const std::vector<std::string>& tokens) const;

private:
    struct Phrase {
        std::string text;
        std::vector<std::string> words;
        std::vector<int> word_of;    // for each character, its word; a space belongs to the word after it
        std::vector<int> allowed;    // edits each word may take
        int total = 0;               // their sum
        std::uint32_t letters = 0;   // the letters it has, a bit each
    };

    bool fits(std::string_view typed, const Phrase& phrase) const;

    std::vector<Phrase> phrases_;
    std::size_t longest_ = 0;  // the most characters a run taken for a phrase can have
};

}  // namespace kelvo::intent
