/*
 * Builds ready-made intents for offered choices: offered sets the shared fields and each other
 * function adds the one detail its action needs.
 */
#include "KelvoIntent/offered_intent.h"

namespace kelvo::intent {

Intent offered(IntentAction action) {
    Intent i;
    i.action = action;
    i.confidence = 0.9;
    i.source = IntentSource::local;
    return i;
}

Intent offeredPage(IntentPage page) {
    Intent i = offered(IntentAction::showPage);
    i.page = page;
    return i;
}

Intent offeredClean(CleanTarget target) {
    Intent i = offered(IntentAction::clean);
    i.target = std::move(target);
    return i;
}

Intent offeredFreeSpace(double gigabytes) {
    Intent i = offered(IntentAction::freeSpace);
    i.gigabytes = gigabytes;
    return i;
}

Intent offeredCategoryPage(std::string categoryID) {
    Intent i = offered(IntentAction::showPage);
    // The category goes into `target` and `page` is left unset here, unlike in offeredPage.
    i.target = CleanTarget::category(std::move(categoryID));
    return i;
}

}  // namespace kelvo::intent
