#pragma once
// The move alerts as modal message boxes.

#include "KelvoMacApp/launch/move_prompt.h"

namespace kelvo::app {

class MessageBoxMovePrompt : public MovePrompt {
public:
    MoveAnswer offer() override;
    void failed(const std::string& description) override;
};

}  // namespace kelvo::app
