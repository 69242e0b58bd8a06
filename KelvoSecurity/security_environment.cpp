#include "KelvoSecurity/security_environment.h"

#include <unistd.h>

#include <cstdlib>

#include "KelvoMacCore/info_plist.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoSecurity/provenance_signing_backend.h"
#include "platform/security/process_facts.h"
#include "platform/security/system_tools.h"

namespace kelvo::security {

namespace {

std::string environmentOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : fallback;
}

}  // namespace

ToolRunner stubToolRunner(std::string dir) {
    return [dir = std::move(dir)](const std::string& path, const std::vector<std::string>& args,
                                  double timeout) -> std::optional<ToolOutput> {
        std::string stub = dir + "/" + path.substr(path.rfind('/') + 1);
        if (::access(stub.c_str(), F_OK) != 0) return std::nullopt;
        return Shell::run(stub, args, timeout);
    };
}

ToolRunner linuxToolRunner(std::string root) {
    platform::SystemToolContext context{std::move(root), [](const std::string& path,
                                                            const std::vector<std::string>& args, double timeout) {
                                            ToolOutput out = Shell::run(path, args, timeout);
                                            return platform::ToolAnswer{out.status, std::move(out.output)};
                                        }};
    return [context](const std::string& path, const std::vector<std::string>& args,
                     double timeout) -> std::optional<ToolOutput> {
        auto answer = platform::answer_system_tool(path, args, timeout, context);
        if (!answer) return std::nullopt;
        return ToolOutput{answer->status, std::move(answer->output)};
    };
}

AppLocator bundleAppLocator(std::string home, std::string root) {
    return [home = std::move(home), root = std::move(root)](const std::string& bundleID) -> std::optional<std::string> {
        for (const std::string& folder : app_leftovers::appFolders(home, root))
            for (const InstalledApp& app : app_leftovers::installedApps({folder}))
                if (app.bundleID == bundleID) return app.path;
        return std::nullopt;
    };
}

SecurityEnvironment liveEnvironment(const LiveOptions& options) {
    SecurityEnvironment env;
    env.home = environmentOr("HOME", "/");
    env.configHome = environmentOr("XDG_CONFIG_HOME", env.home + "/.config");
    env.root = options.root;
    env.tools = options.toolsDir ? stubToolRunner(*options.toolsDir) : linuxToolRunner(options.root);
    env.signatures = std::make_shared<CodeSignature>(std::make_shared<ProvenanceSigningBackend>(options.dpkgAdmindir));
    env.apps = bundleAppLocator(env.home, env.root);
    env.processes.executable = [](std::int32_t pid) { return platform::process_executable(pid); };
    env.processes.realUid = [](std::int32_t pid) -> std::optional<std::uint32_t> {
        return platform::process_real_uid(pid);
    };
    env.clock = [] { return std::chrono::system_clock::now(); };
    env.portOpen = [](std::uint16_t port) { return Shell::localPortOpen(port); };
    return env;
}

}  // namespace kelvo::security
