#pragma once
// The requests the benchmark reads: phrasings built from the classifier's
// phrase tables and the documented examples, a one-edit typo of each, 300
// app names and the 17 junk categories.

#include <string>
#include <vector>

#include "KelvoIntent/intent_context.h"

namespace kelvo::intent::bench {

std::vector<std::string> phrasings();
// One typo (two letters swapped) in the longest word of four letters or
// more; empty when the request has no such word.
std::string withTypo(const std::string& request);
IntentVocabulary vocabulary();
// 17 categories holding `items` junk items in all, every one selected.
IntentContext junkContext(std::size_t items);

}  // namespace kelvo::intent::bench
