#pragma once
// What a store's verb did, as a value: what it moved, what it left where it
// was and why, or what stopped it. Callers read this instead of comparing a
// store's lists before and after the call.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

struct StoreOutcome {
    enum class Ending {
        done,       // it went through; `moved` and `refused` say how far
        unchanged,  // nothing to do: nothing asked, already so, or the same work under way
        declined,   // the person said no to the question it asked; nothing changed
        failed,     // an error stopped it as a whole; `error` says which
    };

    Ending ending = Ending::done;
    // What moved: paths into the Trash, the quarantine, back to their place,
    // into the plan or its review (photo ids, for the photo library).
    std::vector<std::string> moved;
    // What it left where it was, each with the reason.
    std::vector<client::PathIssue> refused;
    // The failure with its context; empty unless `ending` is failed.
    std::string error;

    static StoreOutcome went(std::vector<std::string> moved, std::vector<client::PathIssue> refused = {}) {
        return {.ending = Ending::done, .moved = std::move(moved), .refused = std::move(refused), .error = {}};
    }
    static StoreOutcome unchanged() { return {.ending = Ending::unchanged, .moved = {}, .refused = {}, .error = {}}; }
    static StoreOutcome declined() { return {.ending = Ending::declined, .moved = {}, .refused = {}, .error = {}}; }
    static StoreOutcome failed(std::string error) {
        return {.ending = Ending::failed, .moved = {}, .refused = {}, .error = std::move(error)};
    }

    bool movedAny() const { return !moved.empty(); }

    bool operator==(const StoreOutcome&) const = default;
};

// Said when a verb needs the engine and the app runs without one.
inline constexpr std::string_view kNoEngineText = "Kelvo's engine isn't running";

}  // namespace kelvo::app
