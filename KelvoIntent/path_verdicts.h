#pragma once
// Whether each path may be moved, judged once and kept: a path's verdict
// depends only on the home folder and the path guard, neither of which
// changes between requests, so a scan's thousands of items are not checked
// again on every request. One memo serves one home and one guard.

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "KelvoIntent/intent_validator.h"

namespace kelvo::intent {

class PathVerdicts {
public:
    PathVerdicts(std::string home, IntentValidator::PathRefusal refusal)
        : home_(std::move(home)), refusal_(std::move(refusal)) {}

    const std::string& home() const { return home_; }
    const IntentValidator::PathRefusal& guard() const { return refusal_; }

    // True when the protected places or the guard refuse `path`. Safe to
    // call from any thread.
    bool refused(std::string_view path);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::string home_;
    IntentValidator::PathRefusal refusal_;
    std::mutex mutex_;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> verdicts_;
};

}  // namespace kelvo::intent
