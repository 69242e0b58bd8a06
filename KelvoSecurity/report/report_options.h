#pragma once
// The harness's command line.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "KelvoSecurity/security_environment.h"

namespace kelvo::security {

struct ReportOptions {
    LiveOptions live;
    bool fullDiskAccess = true;
    bool network = false;
    bool help = false;
};

inline constexpr const char* kReportUsage =
    "usage: kelvo-security-report [--network] [--root DIR] [--tools DIR] [--dpkg-admindir DIR]\n"
    "                             [--no-full-disk-access]\n"
    "Prints one security report (or with --network one network snapshot) as JSON.\n"
    "  --root DIR             read the fixed system paths under DIR\n"
    "  --tools DIR            answer each system tool with DIR/<tool name> (missing: absent)\n"
    "  --dpkg-admindir DIR    the package database for code signatures (default /var/lib/dpkg)\n"
    "  --no-full-disk-access  leave the privacy permissions out\n";

std::expected<ReportOptions, std::string> parseReportOptions(const std::vector<std::string>& args);

}  // namespace kelvo::security
