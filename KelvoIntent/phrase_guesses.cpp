#include "KelvoIntent/phrase_guesses.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kelvo::intent {

namespace {

// Edits a word of the phrase may take, as the normaliser allows a word.
int allowed_edits(std::size_t letters) { return letters < 7 ? 1 : 2; }

std::uint32_t letter_bit(char c) { return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 1u << 26; }

std::uint32_t letters_of(std::string_view text) {
    std::uint32_t mask = 0;
    for (const char c : text) mask |= letter_bit(c);
    return mask;
}

// A lower bound of the edits between two texts: each character of one that
// the other has nowhere needs an edit of its own.
int missing_characters(std::string_view text, std::uint32_t other) {
    int missing = 0;
    for (const char c : text) missing += (letter_bit(c) & other) == 0;
    return missing;
}

}  // namespace

PhraseGuesses::PhraseGuesses(const std::vector<std::string>& phrases) {
    for (const std::string& text : phrases) {
        if (text.find(' ') == std::string::npos) continue;
        if (std::any_of(phrases_.begin(), phrases_.end(), [&](const Phrase& p) { return p.text == text; })) continue;
        Phrase phrase;
        phrase.text = text;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t space = std::min(text.find(' ', start), text.size());
            phrase.words.push_back(text.substr(start, space - start));
            phrase.allowed.push_back(allowed_edits(space - start));
            phrase.total += phrase.allowed.back();
            start = space + 1;
        }
        phrase.letters = letters_of(text);
        longest_ = std::max(longest_, text.size() + static_cast<std::size_t>(phrase.total));
        int word = 0;
        for (const char c : text) {
            if (c == ' ') ++word;
            phrase.word_of.push_back(word);
        }
        phrases_.push_back(std::move(phrase));
    }
}

// Optimal string alignment of `typed` to the phrase, then one cheapest
// alignment followed back to charge each edit to a word of the phrase.
bool PhraseGuesses::fits(std::string_view typed, const Phrase& phrase) const {
    const std::string_view p = phrase.text;
    const std::size_t m = typed.size();
    const std::size_t n = p.size();
    if (missing_characters(typed, letters_of(p)) > phrase.total ||
        missing_characters(p, letters_of(typed)) > phrase.total) {
        return false;
    }
    thread_local std::vector<int> table;
    table.assign((m + 1) * (n + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> int& { return table[i * (n + 1) + j]; };
    for (std::size_t j = 0; j <= n; ++j) at(0, j) = static_cast<int>(j);
    for (std::size_t i = 1; i <= m; ++i) {
        at(i, 0) = static_cast<int>(i);
        int row_best = at(i, 0);
        for (std::size_t j = 1; j <= n; ++j) {
            int d = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (typed[i - 1] != p[j - 1])});
            if (i > 1 && j > 1 && typed[i - 1] == p[j - 2] && typed[i - 2] == p[j - 1]) d = std::min(d, at(i - 2, j - 2) + 1);
            at(i, j) = d;
            row_best = std::min(row_best, d);
        }
        if (row_best > phrase.total) return false;
    }
    if (at(m, n) > phrase.total) return false;

    std::vector<int> spent(phrase.words.size(), 0);
    // A word of one or two letters changed into another ("in" for "it", "by"
    // for "my") is another word, not a typo, unless the phrase is long enough
    // to tell: there it takes only letters added ("myt"), as in "all myt data".
    bool short_word_changed = false;
    const auto charge = [&](std::size_t index, bool added = false) {
        const auto word = static_cast<std::size_t>(phrase.word_of[index]);
        ++spent[word];
        short_word_changed = short_word_changed || (!added && phrase.words[word].size() <= 2);
    };
    std::size_t i = m;
    std::size_t j = n;
    while (i > 0 || j > 0) {
        const int here = at(i, j);
        if (i > 0 && j > 0 && typed[i - 1] == p[j - 1] && here == at(i - 1, j - 1)) {
            --i, --j;
        } else if (i > 1 && j > 1 && typed[i - 1] == p[j - 2] && typed[i - 2] == p[j - 1] && here == at(i - 2, j - 2) + 1) {
            charge(j - 2);
            i -= 2, j -= 2;
        } else if (i > 0 && j > 0 && here == at(i - 1, j - 1) + 1) {
            charge(j - 1);
            --i, --j;
        } else if (j > 0 && here == at(i, j - 1) + 1) {
            charge(j - 1);  // a character of the phrase left out
            --j;
        } else {
            // A character typed in addition: the word it follows, or at a
            // word's start the word it precedes.
            charge(j > 0 && p[j - 1] != ' ' ? j - 1 : std::min(j, n - 1), true);
            --i;
        }
    }
    if (short_word_changed && phrase.words.size() < 3) return false;
    for (std::size_t w = 0; w < spent.size(); ++w) {
        if (spent[w] > phrase.allowed[w]) return false;
    }
    return true;
}

std::vector<std::string> PhraseGuesses::read(const std::vector<std::string>& tokens) const {
    std::vector<std::string> out;
    out.reserve(tokens.size());
    // The runs from one token that are short enough to be taken for a phrase.
    struct Run {
        std::size_t last;  // its last token
        std::string text;  // its tokens joined by single spaces
        std::uint32_t letters;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < tokens.size();) {
        runs.clear();
        std::string text;
        for (std::size_t last = i; last < tokens.size(); ++last) {
            if (last > i) text += ' ';
            text += tokens[last];
            if (text.size() > longest_) break;
            runs.push_back({last, text, letters_of(text)});
        }
        const Run* exact = nullptr;
        for (const Phrase& phrase : phrases_) {
            for (const Run& run : runs) {
                if (run.text == phrase.text) exact = &run;
            }
            if (exact) break;
        }
        if (exact) {
            out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i),
                       tokens.begin() + static_cast<std::ptrdiff_t>(exact->last) + 1);
            i = exact->last + 1;
            continue;
        }
        const Phrase* guessed = nullptr;
        std::size_t last = i;
        for (const Phrase& phrase : phrases_) {
            const auto slack = static_cast<std::size_t>(phrase.total);
            for (const Run& run : runs) {
                if (run.text.size() + slack < phrase.text.size()) continue;
                if (run.text.size() > phrase.text.size() + slack) break;
                // Each letter one text has and the other lacks costs an edit.
                if (std::popcount(run.letters & ~phrase.letters) > phrase.total ||
                    std::popcount(phrase.letters & ~run.letters) > phrase.total || !fits(run.text, phrase)) {
                    continue;
                }
                guessed = &phrase;
                last = run.last;
                break;
            }
            if (guessed) break;
        }
        if (guessed) {
            out.insert(out.end(), guessed->words.begin(), guessed->words.end());
            i = last + 1;
        } else {
            out.push_back(tokens[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace kelvo::intent
