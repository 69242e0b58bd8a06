#pragma once
// One chat of the assistant and its lines, as plain values compared by all
// their fields.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"

namespace kelvo::app {

struct SidekickMessage {
    // Who wrote the line: the person, a provider's answer, a step Kelvo took,
    // why no answer came, or the summary line of an intent card.
    enum class Role { user, assistant, step, problem, intent };

    kit::UUID id;
    Role role = Role::user;
    std::string text;

    static SidekickMessage make(Role role, std::string text) {
        return {.id = kit::UUID::random(), .role = role, .text = std::move(text)};
    }
    static std::string_view rawValue(Role role);
    static std::optional<Role> roleFromRaw(std::string_view raw);
    bool operator==(const SidekickMessage&) const = default;
};

struct SidekickThread {
    kit::UUID id;
    std::string title;
    SidekickProvider provider = SidekickProvider::apple;
    std::optional<std::string> model;       // the model name the provider uses here
    std::vector<SidekickMessage> messages;  // oldest first
    std::optional<std::string> sessionID;   // the session a command-line agent continues
    std::chrono::system_clock::time_point updatedAt;

    bool operator==(const SidekickThread&) const = default;
};

}  // namespace kelvo::app
