#pragma once
// An interpreter that may be slow or unavailable, asked after the local
// classifier (the on-device model in the app; a scripted one in tests).

#include <expected>
#include <string>
#include <string_view>

#include "KelvoIntent/intent.h"

namespace kelvo::intent {

class IntentInterpreter {
public:
    virtual ~IntentInterpreter() = default;
    // Asked immediately before every use.
    virtual bool isAvailable() const = 0;
    // Reads one request; it gets the text alone. Blocks while it works.
    virtual std::expected<Intent, std::string> interpret(std::string_view text) const = 0;
};

}  // namespace kelvo::intent
