/*
 * Builds a SecurityEnvironment that answers from objects the test owns instead of from the
 * machine. The fact, socket, traffic and grant callbacks read a shared FakeFacts at the moment
 * they are called, while signature questions go through CodeSignature to the scripted backend,
 * which looks paths up in its own maps. Startup entries and app folders are taken from folders
 * under the fixture's base, so tests put real files there with the writing helpers below. The
 * printers at the top serve failure messages.
 */
#include "fake_environment.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "test-support/scratch_dir.h"

namespace kelvo::security {

// GoogleTest finds PrintTo by argument-dependent lookup, so both printers have to stay in the
// namespace of the types they print.
void PrintTo(const SignatureKind& kind, std::ostream* out) { *out << caseName(kind.kind) << ": " << kind.summary(); }

// Absent fields are spelled out: a listener on port 80 prints as "TCP *:80 -> (none) LISTEN".
void PrintTo(const NetConnection& c, std::ostream* out) {
    *out << c.proto << " " << c.local << " -> " << c.remote.value_or("(none)") << " " << c.state.value_or("(none)");
}

}  // namespace kelvo::security

namespace kelvo::security::testing {

namespace {

class FakeCode : public StaticCode {
public:
    // The script is held by value, so editing the backend's map later doesn't change a code object
    // already handed out.
    explicit FakeCode(ScriptedCode code) : code_(std::move(code)) {}
    std::int32_t checkValidity(std::optional<std::string_view> requirement) const override {
        // A scripted failure wins over any requirement, and without a requirement the scripted
        // validity is the whole answer. With validity 0 and satisfies {"A"}, asking for "A" gives
        // 0 and asking for "B" gives -67050.
        if (code_.validity != 0 || !requirement) return code_.validity;
        return std::ranges::find(code_.satisfies, *requirement) != code_.satisfies.end() ? 0 : -67050;
    }
    SigningInformation signingInformation() const override { return code_.info; }

private:
    ScriptedCode code_;
};

}  // namespace

std::unique_ptr<StaticCode> FakeSigningBackend::createStaticCode(const std::string& path) const {
    auto it = codes.find(path);
    if (it == codes.end()) return nullptr;
    return std::make_unique<FakeCode>(it->second);
}

bool FakeSigningBackend::compileRequirement(std::string_view requirement) const {
    // Texts compile unless listed, compared exactly.
    return std::ranges::find(failingRequirements, requirement) == failingRequirements.end();
}

std::optional<std::string> FakeSigningBackend::errorMessage(std::int32_t status) const {
    auto it = messages.find(status);
    if (it == messages.end()) return std::nullopt;
    return it->second;
}

SecurityEnvironment fakeEnvironment(const std::string& base, std::shared_ptr<FakeFacts> facts,
                                    std::shared_ptr<FakeSigningBackend> signing) {
    SecurityEnvironment env;
    env.home = base + "/home";
    env.configHome = base + "/home/.config";
    env.root = base + "/root";
    env.distribution = "Debian GNU/Linux";
    std::filesystem::create_directories(env.home);
    std::filesystem::create_directories(env.root);
    // Each callback holds its own shared_ptr, which keeps the facts alive as long as the
    // environment and lets a test change a field after this function has returned.
    env.facts.diskEncryption = [facts] { return facts->diskEncryption; };
    env.facts.firewall = [facts] { return facts->firewall; };
    env.facts.systemIntegrity = [facts] { return facts->systemIntegrity; };
    env.facts.appAssessment = [facts] { return facts->appAssessment; };
    env.facts.securityUpdates = [facts] { return facts->securityUpdates; };
    env.facts.autologinUser = [facts] { return facts->autologinUser; };
    env.facts.crontab = [facts] { return facts->crontab; };
    env.facts.configurationProfiles = [facts] { return facts->configurationProfiles; };
    env.facts.systemExtensions = [facts] { return facts->systemExtensions; };
    env.network.sockets = [facts] { return facts->sockets; };
    env.network.traffic = [facts] { return facts->traffic; };
    env.permissions.grants = [facts] { return facts->portalGrants; };
    // The two paths are copied into the callback, because env is a local here; changing env.home
    // or env.root afterwards doesn't reach it.
    env.permissions.appFolder = [data = env.home + "/.local/share", root = env.root](const std::string& app) {
        return platform::sandboxed_app_folder(app, data, root);
    };
    env.signatures = std::make_shared<CodeSignature>(std::move(signing));
    // Uses configHome and root, so both must be set before this line.
    env.startupEntries = startupEntriesUnder(env.configHome, env.root);
    env.apps = [](const std::string&) { return std::nullopt; };
    env.processes.executable = [](std::int32_t) { return std::nullopt; };
    env.processes.realUid = [](std::int32_t) { return std::nullopt; };
    env.clock = [] { return kNow; };
    env.portOpen = [](std::uint16_t) { return false; };
    return env;
}

void writeFileAt(const std::string& path, const std::string& text, Date modified) {
    kelvo::testing::write_file(path, text);
    timespec times[2];
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(modified.time_since_epoch()).count();
    // Access and modification time both get the whole second; any fraction of the Date is dropped.
    times[0] = times[1] = timespec{static_cast<time_t>(seconds), 0};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The body is inserted as it stands, so a caller has to escape & and < in its values. An empty
// body gives an empty dictionary.
std::string plistXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

}  // namespace kelvo::security::testing
