#pragma once
// What the checks ask about the system's protections and jobs, answered in
// Kelvo's own types. On Linux some questions have no meaning (configuration
// profiles, system extensions): they answer nothing, and give no finding.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::security {

enum class Protection { on, off, unknown };

// An enabled, active system extension.
struct SystemExtension {
    std::string teamID;
    std::string bundleID;
    std::string version;  // may be empty
    std::string name;

    bool operator==(const SystemExtension&) const = default;
};

struct SystemFacts {
    std::function<Protection()> diskEncryption;   // the startup disk is encrypted
    std::function<Protection()> firewall;         // unwanted incoming connections are blocked
    std::function<Protection()> systemIntegrity;  // the system's own software is protected from change
    std::function<Protection()> appAssessment;    // apps are checked or confined by the system
    std::function<Protection()> securityUpdates;  // security updates install on their own
    // The user logged in at startup without a password, if any.
    std::function<std::optional<std::string>()> autologinUser;
    // The person's crontab; none without one.
    std::function<std::optional<std::string>()> crontab;
    // Installed configuration profiles by identifier ("" when it cannot be
    // read); none when the system cannot tell.
    std::function<std::optional<std::vector<std::string>>()> configurationProfiles;
    // None when the system cannot tell.
    std::function<std::optional<std::vector<SystemExtension>>()> systemExtensions;
};

}  // namespace kelvo::security
