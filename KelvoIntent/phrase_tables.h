#pragma once
// The fixed words and phrases the local classifier reads requests with. All
// are compared with normalised tokens, except the filler words trimmed from
// app and finding names, which are compared with the raw tokens lower-cased.
// Built once, on first use, safely from any thread; never changed.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

using Phrases = std::vector<std::string>;

struct CategoryPhrases {
    std::string id;
    Phrases phrases;  // the first is the category's plain name
};

struct PhraseTables {
    // The category phrase table, in its printed order: walking it in this
    // order decides ties between equally long phrases.
    std::vector<CategoryPhrases> categoryPhrases;

    std::unordered_set<std::string> questionWords;
    std::unordered_set<std::string> developerCategories;
    std::unordered_set<std::string> appFillers;
    std::unordered_set<std::string> findingFillers;
    std::unordered_map<std::string, double> numberWords;
    std::unordered_map<std::string, double> sizeUnits;  // factor in decimal gigabytes
    std::vector<Phrases> leadingFillers;                // each a run of whole tokens

    Phrases explainVerbs;
    Phrases freeSpaceVerbs;
    Phrases restoreWords;
    Phrases backVerbs;
    Phrases quarantineRestoreWords;
    Phrases cleanVerbs;
    Phrases freeSpacePhrases;
    Phrases spaceVerbs;
    Phrases genericObjects;
    Phrases photoWords;
    Phrases photoPageWords;
    Phrases malwareWords;
    Phrases showVerbs;
    Phrases securityWords;
    Phrases scanWords;
    Phrases explainPhrases;

    // The clean targets, in the order they are tried.
    std::vector<std::pair<Phrases, CleanTarget>> targetPhrases;
    // Searched in order; the first phrase present decides.
    std::vector<std::pair<std::string, IntentPage>> pagePhrases;

    // "to the trash", "into my bin", ...
    Phrases trashDestinationWords;
    Phrases trashDeterminers;
    Phrases trashWords;

    // The phrases of one category id; null when the table lacks it.
    const Phrases* phrasesOf(std::string_view id) const;
};

const PhraseTables& phraseTables();

}  // namespace kelvo::intent
