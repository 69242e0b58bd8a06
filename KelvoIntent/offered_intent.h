#pragma once
// The intents behind offered choices: confidence 0.9, source local, an empty
// utterance and only the fields named.

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

Intent offered(IntentAction action);
Intent offeredPage(IntentPage page);
Intent offeredClean(CleanTarget target);
Intent offeredFreeSpace(double gigabytes);
Intent offeredCategoryPage(std::string categoryID);

}  // namespace kelvo::intent
