/*
 * Finds the app's server through its discovery record and relays message bodies to it. send() goes
 * through ensure(), which takes what look() finds or else starts the app and polls for a record.
 * launched_ outlasts the call, so the app is started at most once and later calls fail at once
 * instead of polling again.
 */
#include "KelvoMCPBridge/bridge_connection.h"

#include "KelvoMCP/characters.h"

namespace kelvo::bridge {

Connection::Found Connection::look() {
    auto record = services_.readDiscovery();
    if (!record) return {};
    if (record->failure) {
        // Only the app that wrote it, still running, speaks for its server.
        if (!services_.processAlive(record->pid)) return {};
        return {std::nullopt, std::string(kServerCouldNotStart) + mcp::firstCharacters(*record->failure, kReasonCharacters)};
    }
    if (services_.isLive(*record)) return {record, std::nullopt};
    return {};
}

Connection::Found Connection::ensure() {
    Found found = look();
    if (found.discovery || found.failure) {
        discovery_ = found.discovery;
        return found;
    }
    if (launched_) return {std::nullopt, std::string(kNotAcceptingAgents)};
    launched_ = true;
    services_.launchApp();
    for (int poll = 0; poll < kPolls; ++poll) {
        services_.sleep(kPollInterval);
        found = look();
        if (found.discovery || found.failure) {
            discovery_ = found.discovery;
            return found;
        }
    }
    return {std::nullopt, std::string(kNotAcceptingAgents)};
}

Connection::Sent Connection::send(std::string_view body) {
    const Found found = ensure();
    if (!found.discovery) return {std::nullopt, found.failure};
    const RelayOutcome outcome =
        services_.post({found.discovery->port, found.discovery->token, client_, std::string(body)});
    // The record is read afresh on the next send, so a retry can pick up a new token. Setting
    // launched_ keeps that retry from starting the app itself.
    if (outcome.status == 401) {
        discovery_.reset();
        launched_ = true;
        return {std::nullopt, "Kelvo restarted; try again."};
    }
    if (outcome.failure) return {std::nullopt, "Couldn't reach Kelvo: " + *outcome.failure};
    if (outcome.status == 200) return {outcome.body, std::nullopt};
    // Accepted with nothing to pass back: both the body and the failure stay empty.
    if (outcome.status == 202) return {};
    return {std::nullopt, "Kelvo answered HTTP " + std::to_string(outcome.status)};
}

void Connection::setClient(std::string_view name) {
    std::string cut = mcp::firstCharacters(name, 60);
    // The cast matters where char is signed: bytes of multi-byte characters would be negative and
    // turn into spaces.
    for (char& c : cut) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    client_ = std::move(cut);
}

}  // namespace kelvo::bridge
