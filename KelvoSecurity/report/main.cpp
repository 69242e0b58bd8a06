// kelvo-security-report: a read-only harness that runs the security checks or
// one network snapshot on this machine and prints the result as JSON.

#include <cstdio>
#include <iostream>

#include "KelvoSecurity/network_monitor.h"
#include "KelvoSecurity/report/report_facts.h"
#include "KelvoSecurity/report/report_json.h"
#include "KelvoSecurity/report/report_options.h"
#include "KelvoSecurity/security_scanner.h"

namespace {

// Paths keep the file system's bytes; printed here, a byte that is not UTF-8
// shows as U+FFFD rather than ending the report.
void print(const nlohmann::json& value) {
    std::cout << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

int run(const std::vector<std::string>& args) {
    using namespace kelvo::security;
    auto options = parseReportOptions(args);
    if (!options) {
        std::cerr << "kelvo-security-report: " << options.error() << "\n" << kReportUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kReportUsage;
        return 0;
    }
    SecurityEnvironment env = liveEnvironment(options->live);
    if (options->factsFile) {
        auto facts = withFactsFile(std::move(env.facts), *options->factsFile);
        if (!facts) {
            std::cerr << "kelvo-security-report: " << facts.error() << "\n";
            return 2;
        }
        env.facts = std::move(*facts);
    }
    if (options->network) {
        print(toJson(NetworkMonitor::withSignatures(env, NetworkMonitor::snapshot(env))));
        return 0;
    }
    SecurityReport report = SecurityScanner::run(
        env, options->fullDiskAccess ? FullDiskAccess::granted : FullDiskAccess::notGranted,
        [](Area area) { std::cerr << rawValue(area) << std::endl; });
    print(toJson(report));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "kelvo-security-report: " << e.what() << "\n";
        return 1;
    }
}
