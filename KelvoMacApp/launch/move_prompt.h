#pragma once
// The two modal alerts of the move to Applications: the offer (with "Don't
// ask again") and the failure.

#include <string>

namespace kelvo::app {

struct MoveAnswer {
    bool move = false;          // "Move to Applications" rather than "Not Now"
    bool dontAskAgain = false;  // the check box was ticked
};

class MovePrompt {
public:
    virtual ~MovePrompt() = default;
    virtual MoveAnswer offer() = 0;
    // `description` is the system's description of what failed.
    virtual void failed(const std::string& description) = 0;
};

}  // namespace kelvo::app
