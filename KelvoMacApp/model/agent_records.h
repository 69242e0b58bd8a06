#pragma once
// The agent tools' records the model keeps: a proposal waiting for review,
// the outcome of an agent's plan and one line of the activity log.

#include <chrono>
#include <optional>
#include <string>

#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

struct AgentProposal {
    client::CleanupPlan plan;
    std::string client;
    std::optional<std::string> reason;
    bool operator==(const AgentProposal&) const = default;
};

struct AgentPlanStatus {
    enum class Kind { moved, failed, waiting, declined };
    Kind kind = Kind::waiting;
    std::optional<client::TrashReport> report;  // moved
    std::optional<std::string> error;           // failed
    bool operator==(const AgentPlanStatus&) const = default;
};

struct AgentEvent {
    std::string id;
    std::chrono::system_clock::time_point at;
    std::string client;
    std::string action;
    std::string detail;
    bool operator==(const AgentEvent&) const = default;
};

}  // namespace kelvo::app
