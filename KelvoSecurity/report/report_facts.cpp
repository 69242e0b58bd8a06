#include "KelvoSecurity/report/report_facts.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace kelvo::security {

namespace {

using nlohmann::json;

std::expected<Protection, std::string> protection(const json& value, const std::string& key) {
    if (value.is_null() || value == "unknown") return Protection::unknown;
    if (value == "on") return Protection::on;
    if (value == "off") return Protection::off;
    return std::unexpected(key + " must be \"on\", \"off\" or \"unknown\"");
}

template <typename T>
std::function<T()> constant(T value) {
    return [value = std::move(value)] { return value; };
}

}  // namespace

std::expected<SystemFacts, std::string> withFactsFile(SystemFacts facts, const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::unexpected("cannot read " + path);
    json file = json::parse(in, nullptr, false);
    if (!file.is_object()) return std::unexpected(path + " is not a JSON object");
    try {
        for (const auto& [key, value] : file.items()) {
            if (key == "diskEncryption" || key == "firewall" || key == "systemIntegrity" || key == "appAssessment" ||
                key == "securityUpdates") {
                auto state = protection(value, key);
                if (!state) return std::unexpected(state.error());
                std::function<Protection()>& fact = key == "diskEncryption"    ? facts.diskEncryption
                                                    : key == "firewall"        ? facts.firewall
                                                    : key == "systemIntegrity" ? facts.systemIntegrity
                                                    : key == "appAssessment"   ? facts.appAssessment
                                                                               : facts.securityUpdates;
                fact = constant(*state);
            } else if (key == "autologinUser" || key == "crontab") {
                auto text = value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
                (key == "crontab" ? facts.crontab : facts.autologinUser) = constant(std::move(text));
            } else if (key == "configurationProfiles") {
                auto ids = value.is_null() ? std::nullopt : std::optional(value.get<std::vector<std::string>>());
                facts.configurationProfiles = constant(std::move(ids));
            } else if (key == "systemExtensions") {
                std::optional<std::vector<SystemExtension>> extensions;
                if (!value.is_null()) {
                    extensions.emplace();
                    for (const json& e : value)
                        extensions->push_back({e.value("teamID", ""), e.value("bundleID", ""), e.value("version", ""),
                                               e.value("name", "")});
                }
                facts.systemExtensions = constant(std::move(extensions));
            } else {
                return std::unexpected(path + ": unknown fact " + key);
            }
        }
    } catch (const json::exception& e) {
        return std::unexpected(path + ": " + e.what());
    }
    return facts;
}

}  // namespace kelvo::security
