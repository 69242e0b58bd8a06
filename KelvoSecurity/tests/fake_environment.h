#pragma once
// Test doubles for the security environment: scripted system facts, a
// scripted code-signing service and a fixed clock over a fixture root.

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "KelvoSecurity/security_environment.h"

#include "KelvoSecurity/net_connection.h"

namespace kelvo::security {
// Readable failure messages.
void PrintTo(const SignatureKind& kind, std::ostream* out);
void PrintTo(const NetConnection& connection, std::ostream* out);
}  // namespace kelvo::security

namespace kelvo::security::testing {

// Signing answers per path; every other path has no code object (unsigned).
struct ScriptedCode {
    std::int32_t validity = 0;
    SigningInformation info;
    // Requirement texts this code satisfies (when valid).
    std::vector<std::string> satisfies;
};

class FakeSigningBackend : public CodeSigningBackend {
public:
    std::map<std::string, ScriptedCode> codes;
    std::vector<std::string> failingRequirements;
    std::map<std::int32_t, std::string> messages;

    std::unique_ptr<StaticCode> createStaticCode(const std::string& path) const override;
    bool compileRequirement(std::string_view requirement) const override;
    std::optional<std::string> errorMessage(std::int32_t status) const override;
};

// The system's answers, read when a check asks; by default the system can
// tell nothing and no process uses the network.
struct FakeFacts {
    Protection diskEncryption = Protection::unknown;
    Protection firewall = Protection::unknown;
    Protection systemIntegrity = Protection::unknown;
    Protection appAssessment = Protection::unknown;
    Protection securityUpdates = Protection::unknown;
    std::optional<std::string> autologinUser;
    std::optional<std::string> crontab;
    std::optional<std::vector<std::string>> configurationProfiles;
    std::optional<std::vector<SystemExtension>> systemExtensions;
    std::vector<ProcessSockets> sockets;
    std::vector<ProcessTraffic> traffic;
    // None: no permission store. Apps are found in the fixture's flatpak
    // installations (home/.local/share/flatpak, root/var/lib/flatpak).
    std::optional<std::vector<platform::PortalGrant>> portalGrants;
};
// The name callers written before the facts use.
using FakeTools = FakeFacts;

inline const Date kNow = Date(std::chrono::seconds(1'800'000'000));

// Home, config home and root are folders under `base`; nothing open on any port.
SecurityEnvironment fakeEnvironment(const std::string& base, std::shared_ptr<FakeFacts> facts,
                                    std::shared_ptr<FakeSigningBackend> signing);

// Writes `text` to `path` (parents made) and sets its modification time.
void writeFileAt(const std::string& path, const std::string& text, Date modified = kNow);

// An XML property list of a dictionary; `body` is the inside of <dict>.
std::string plistXml(const std::string& body);

}  // namespace kelvo::security::testing
