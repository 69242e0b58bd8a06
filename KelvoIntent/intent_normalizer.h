#pragma once
// Typed requests as lower-case word tokens, with misspelt words corrected
// towards the request vocabulary. Pure; any thread.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kelvo::intent::IntentNormalizer {

// Lower-cased, apostrophes handled, split into tokens of letters, numbers and
// "./~_-" (so paths and amounts stay whole), each token corrected.
std::vector<std::string> normalize(std::string_view text);

// The word, or the vocabulary word it is taken to be a misspelling of.
std::string correct(std::string_view word);

// Whether correction may change the word at all: four or more letters, and
// neither a common word nor a vocabulary word.
bool correctable(std::string_view word);

// Words never corrected: ordinary words, near misses of vocabulary words and
// the words whose correction would turn a request into its opposite.
const std::unordered_set<std::string>& common();

// The words a misspelling may be corrected to; earlier words win ties.
const std::vector<std::string>& correctionVocabulary();

}  // namespace kelvo::intent::IntentNormalizer
