/*
 * Links reads of named fields to the observers that made them, and spends those links when a field
 * changes.
 */
#include "KelvoMacApp/foundation/observation_registrar.h"

#include <utility>

namespace kelvo::app {

void ObservationRegistrar::access(std::string_view field) {
    Observer* observer = Observer::current();
    if (!observer) return;
    auto found = subscriptions_.find(field);
    if (found == subscriptions_.end()) found = subscriptions_.emplace(std::string(field), std::map<Observer*, Subscription>{}).first;
    // Reading a field again replaces the observer's entry, so it holds one subscription with the
    // latest generation.
    found->second[observer] = Subscription{.observer = observer, .generation = observer->generation()};
}

void ObservationRegistrar::changed(std::string_view field) {
    auto count = counts_.find(field);
    if (count == counts_.end()) count = counts_.emplace(std::string(field), 0).first;
    // Counted even when nobody is subscribed.
    ++count->second;
    auto found = subscriptions_.find(field);
    if (found == subscriptions_.end()) return;
    // Taken out before anyone is told, which makes subscriptions one-shot.
    auto subscribed = std::exchange(found->second, {});
    // The QPointer is null once its observer is destroyed; the raw key is never followed. An entry
    // from generation 3 is ignored by an observer now at 4.
    for (auto& [key, subscription] : subscribed)
        if (subscription.observer) subscription.observer->invalidate(subscription.generation);
}

int ObservationRegistrar::notifications(std::string_view field) const {
    auto found = counts_.find(field);
    return found == counts_.end() ? 0 : found->second;
}

}  // namespace kelvo::app
