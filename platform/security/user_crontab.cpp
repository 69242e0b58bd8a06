/*
 * Runs crontab to list the entries and hands on its output if the exit status is 0.
 */
#include "platform/security/user_crontab.h"

namespace kelvo::platform {

std::optional<std::string> user_crontab(const ProgramRunner& run, double timeout) {
    auto listed = run("/usr/bin/crontab", {"-l"}, timeout);
    if (!listed || listed->status != 0) return std::nullopt;
    return std::move(listed->output);
}

}  // namespace kelvo::platform
