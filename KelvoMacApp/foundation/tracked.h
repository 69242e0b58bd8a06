#pragma once
// One tracked field of an observable object. `get` records the read for the
// current observer; `set` stores a whole new value and notifies only when it
// differs by equality (an equal value leaves the stored one, and references
// into it, as they are); `edit` changes the value in place and always
// notifies, even when it changed nothing.

#include <string_view>
#include <utility>

#include "KelvoMacApp/foundation/observation_registrar.h"

namespace kelvo::app {

template <typename T>
class Tracked {
public:
    Tracked(ObservationRegistrar& registrar, std::string_view name, T initial = T{})
        : registrar_(registrar), name_(name), value_(std::move(initial)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    const T& get() const {
        registrar_.access(name_);
        return value_;
    }

    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        registrar_.changed(name_);
    }

    template <typename Edit>
    void edit(Edit&& change) {
        std::forward<Edit>(change)(value_);
        registrar_.changed(name_);
    }

    // The value without recording a read: for the owner's own bookkeeping.
    const T& peek() const { return value_; }
    std::string_view name() const { return name_; }

private:
    ObservationRegistrar& registrar_;
    std::string_view name_;
    T value_;
};

}  // namespace kelvo::app
