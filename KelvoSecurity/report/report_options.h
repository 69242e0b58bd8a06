/*
 * Defines what one harness run is asked to do, the usage text, and the parser that fills the
 * options from the command line.
 */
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
    std::optional<std::string> factsFile;
    // Starts true; the command line can only clear it.
    bool fullDiskAccess = true;
    bool network = false;
    bool help = false;
};

// The option names here are separate from the literals parseReportOptions compares with, so a
// renamed option must change in both places.
inline constexpr const char* kReportUsage =
    "usage: kelvo-security-report [--network] [--root DIR] [--tools DIR] [--dpkg-admindir DIR]\n"
    "                             [--facts FILE] [--no-full-disk-access]\n"
    "Prints one security report (or with --network one network snapshot) as JSON.\n"
    "  --root DIR             read the fixed system paths (/proc's sockets too) under DIR\n"
    "  --tools DIR            run DIR/<program name> for each program the facts run\n"
    "                         (crontab, flatpak, firewall-cmd; missing: absent)\n"
    "  --dpkg-admindir DIR    the package database for code signatures (default /var/lib/dpkg)\n"
    "  --facts FILE           answer the system facts FILE names from it (JSON)\n"
    "  --no-full-disk-access  leave the privacy permissions out\n";

// `args` must not contain the program's own name, since parsing starts at index 0 and would reject
// it as an unknown option.
std::expected<ReportOptions, std::string> parseReportOptions(const std::vector<std::string>& args);

}  // namespace kelvo::security
