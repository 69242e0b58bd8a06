#pragma once
// The primary interpreter: the system's on-device language model classifies
// a request by guided generation. Where the system has no such model (as
// here), it reports itself unavailable and the router keeps the local reading.

#include <memory>
#include <optional>
#include <string>

#include "KelvoIntent/intent_interpreter.h"
#include "platform/system_language_model.h"

namespace kelvo::intent {

class OnDeviceIntentModel final : public IntentInterpreter {
public:
    // On this platform's model (the unavailable one).
    OnDeviceIntentModel();
    explicit OnDeviceIntentModel(std::shared_ptr<const platform::SystemLanguageModel> model);

    // Why the model cannot be used now, worked out afresh at every call.
    std::optional<std::string> unavailableReason() const;
    bool isAvailable() const override { return !unavailableReason(); }
    // Fails with the unavailable reason, or with the platform's error.
    std::expected<Intent, std::string> interpret(std::string_view text) const override;

    // Maps one generated record and the request to an intent.
    static Intent intent(const std::string& action, const std::string& page, const std::string& target,
                         double gigabytes, const std::string& appName, const std::string& finding,
                         double confidence, const std::string& utterance);

private:
    std::shared_ptr<const platform::SystemLanguageModel> model_;
};

}  // namespace kelvo::intent
