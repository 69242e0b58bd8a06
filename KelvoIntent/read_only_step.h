#pragma once
// A step that changes nothing, which the application performs at once.

#include <optional>
#include <string>

#include "KelvoIntent/intent_kinds.h"

namespace kelvo::intent {

struct ReadOnlyStep {
    enum class Case { openPage, explain, scanJunk, securityCheck, malwareScan };

    static ReadOnlyStep openPage(IntentPage page, std::optional<std::string> categoryID);
    static ReadOnlyStep explain(std::string utterance);
    static ReadOnlyStep scanJunk() { return of(Case::scanJunk); }
    static ReadOnlyStep securityCheck() { return of(Case::securityCheck); }
    static ReadOnlyStep malwareScan() { return of(Case::malwareScan); }

    Case kind = Case::scanJunk;
    IntentPage page{};                      // openPage
    std::optional<std::string> categoryID;  // openPage
    std::string utterance;                  // explain

    // The line shown once the step has started ("Opened Storage map").
    std::string label() const;
    bool operator==(const ReadOnlyStep&) const = default;

private:
    static ReadOnlyStep of(Case kind) {
        ReadOnlyStep s;
        s.kind = kind;
        return s;
    }
};

}  // namespace kelvo::intent
