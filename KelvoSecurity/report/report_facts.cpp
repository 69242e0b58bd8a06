/*
 * Replaces chosen system facts with fixed answers from a JSON file. The file is read and parsed
 * whole, then each key is checked and its fact function is swapped for one that returns the stored
 * value; facts without a key keep the function they came with. The first bad key ends the work
 * with a message naming the file and the problem.
 */
#include "KelvoSecurity/report/report_facts.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvo::security {

namespace {

using nlohmann::json;

// The key serves only the error message. A JSON true or false matches none of the accepted texts
// and is refused.
std::expected<Protection, std::string> protection(const json& value, const std::string& key) {
    if (value.is_null() || value == "unknown") return Protection::unknown;
    if (value == "on") return Protection::on;
    if (value == "off") return Protection::off;
    return std::unexpected(key + " must be \"on\", \"off\" or \"unknown\"");
}

// Wraps a value in a function that returns a copy of it on each call, so a fact can be asked for
// repeatedly and no longer queries the system.
template <typename T>
std::function<T()> constant(T value) {
    return [value = std::move(value)] { return value; };
}

// The file's bytes, or nothing when it cannot be opened or read (a folder
// opens but fails its first read; the stream's buffer throws then).
std::optional<std::string> file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

// What each key holds, for the message naming a key of the wrong type.
std::string_view expected_type(const std::string& key) {
    if (key == "autologinUser" || key == "crontab") return "a string or null";
    if (key == "configurationProfiles") return "a list of strings or null";
    return "a list of objects of strings or null";  // systemExtensions
}

}  // namespace

// The facts are taken by value and returned only at the end, so a failure partway yields just the
// message and never a half-replaced set.
std::expected<SystemFacts, std::string> withFactsFile(SystemFacts facts, const std::string& path) {
    const std::optional<std::string> text = file_text(path);
    if (!text) return std::unexpected("cannot read " + path);
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so the next check covers both cases.
    json file = json::parse(*text, nullptr, false);
    if (!file.is_object()) return std::unexpected(path + " is not a JSON object");
    for (const auto& [key, value] : file.items()) {
        if (key == "diskEncryption" || key == "firewall" || key == "systemIntegrity" || key == "appAssessment" ||
            key == "securityUpdates") {
            auto state = protection(value, key);
            if (!state) return std::unexpected(path + ": " + state.error());
            // Bound by reference so that the assignment below changes the chosen member of facts,
            // not a copy.
            std::function<Protection()>& fact = key == "diskEncryption"    ? facts.diskEncryption
                                                : key == "firewall"        ? facts.firewall
                                                : key == "systemIntegrity" ? facts.systemIntegrity
                                                : key == "appAssessment"   ? facts.appAssessment
                                                                           : facts.securityUpdates;
            fact = constant(*state);
            continue;
        }
        // Unknown keys are refused, so a misspelt fact cannot silently leave the system's answer
        // in place.
        if (key != "autologinUser" && key != "crontab" && key != "configurationProfiles" && key != "systemExtensions") {
            return std::unexpected(path + ": unknown fact " + key);
        }
        const auto wrong_type = [&] { return std::unexpected(path + ": " + key + " must be " + std::string(expected_type(key))); };
        // The typed reads below throw on a mismatch, such as a number for crontab; the handler
        // turns that into the message for the key.
        try {
            if (key == "autologinUser" || key == "crontab") {
                auto text = value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
                (key == "crontab" ? facts.crontab : facts.autologinUser) = constant(std::move(text));
            } else if (key == "configurationProfiles") {
                auto ids = value.is_null() ? std::nullopt : std::optional(value.get<std::vector<std::string>>());
                facts.configurationProfiles = constant(std::move(ids));
            } else {
                std::optional<std::vector<SystemExtension>> extensions;
                if (!value.is_null()) {
                    // Checked by hand because the loop below would also walk the values of an
                    // object without complaint.
                    if (!value.is_array()) return wrong_type();
                    extensions.emplace();
                    // A missing field becomes an empty string, while a field that is not a string,
                    // or an element that is not an object, throws.
                    for (const json& e : value)
                        extensions->push_back({e.value("teamID", ""), e.value("bundleID", ""), e.value("version", ""),
                                               e.value("name", "")});
                }
                // A null leaves the optional empty, meaning no answer; an empty list is stored as
                // a known answer of no extensions.
                facts.systemExtensions = constant(std::move(extensions));
            }
        } catch (const json::exception&) {
            return wrong_type();
        }
    }
    return facts;
}

}  // namespace kelvo::security
