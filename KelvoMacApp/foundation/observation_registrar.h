#pragma once
// The subscriptions of one observable object's tracked fields, by field name.
// `access` subscribes the current observer (if any) to a field; `changed`
// tells every observer subscribed to it, once, and counts the notification.
// Used on the main thread only; reads on other threads subscribe nobody.

#include <QPointer>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "KelvoMacApp/foundation/observer.h"

namespace kelvo::app {

class ObservationRegistrar {
public:
    void access(std::string_view field);
    void changed(std::string_view field);

    // How many times `field` has notified since the registrar was made.
    int notifications(std::string_view field) const;

private:
    struct Subscription {
        QPointer<Observer> observer;
        std::uint64_t generation;
    };
    std::map<std::string, std::map<Observer*, Subscription>, std::less<>> subscriptions_;
    std::map<std::string, int, std::less<>> counts_;
};

}  // namespace kelvo::app
