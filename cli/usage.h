#pragma once

#include <string_view>

namespace kelvo::cli {

// Ten lines, no line feed after the last; printers add one.
inline constexpr std::string_view kUsage =
    "kelvo: see what's using your disk (read-only)\n"
    "\n"
    "USAGE\n"
    "  kelvo cleanup [--projects] [--json]    Junk by category, with what's selected by default\n"
    "  kelvo map [PATH] [--top N] [--json]    Biggest items in a folder (default: your home folder)\n"
    "  kelvo large [PATH] [--min-mb N] [--json]  Largest files under a folder\n"
    "  kelvo history [--json]                 Batches moved to the Trash, and what can be put back\n"
    "  kelvo malware PATH... [--rules DIR] [--json]  Scan files or folders with Kelvo's malware rules\n"
    "\n"
    "Kelvo never deletes from the command line. Review and clean in the Kelvo app.";

}  // namespace kelvo::cli
