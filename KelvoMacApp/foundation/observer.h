#pragma once
// A reader of tracked fields: a view, a menu, a test. `track` runs a read
// (a refresh or a paint) and subscribes this observer to every tracked field
// read inside it; the first change of any of them schedules `onChange` once,
// on the next turn of the event loop, however many fields changed meanwhile.
// Subscriptions are one-shot: the next `track` renews them, so fields the view
// no longer reads stop notifying it.

#include <QObject>

#include <cstdint>
#include <functional>

namespace kelvo::app {

class Observer : public QObject {
public:
    explicit Observer(std::function<void()> onChange, QObject* parent = nullptr);

    // Runs `read` with this observer current; reads nest (an inner observer
    // takes the reads made inside its own `track`).
    void track(const std::function<void()>& read);

    // Called by a registrar when a subscribed field changed.
    void invalidate(std::uint64_t generation);

    std::uint64_t generation() const { return generation_; }
    bool pending() const { return pending_; }

    // The observer whose `track` is running on this thread, if any.
    static Observer* current();

private:
    void flush();

    std::function<void()> onChange_;
    std::uint64_t generation_ = 0;
    bool pending_ = false;
};

}  // namespace kelvo::app
