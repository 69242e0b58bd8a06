#pragma once
// The folder an agent runs in, one per person and agent: under
// $XDG_RUNTIME_DIR when the session has one, else under Kelvo's data folder;
// never a shared temporary folder, where another user could have put a
// folder (and the agent's settings in it) first. Qt-free.

#include <expected>
#include <filesystem>
#include <string>

#include "KelvoMacApp/model/sidekick/sidekick_provider.h"

namespace kelvo::app {

// "<base>/kelvo-sidekick-<raw>", made 0700 when missing. Fails, with a
// sentence naming the folder, when it is a link, no folder, someone else's,
// or cannot be made private.
std::expected<std::filesystem::path, std::string> agentWorkingFolder(SidekickProvider provider,
                                                                     const std::filesystem::path& base);
// The same in the base this session uses.
std::expected<std::filesystem::path, std::string> agentWorkingFolder(SidekickProvider provider);

}  // namespace kelvo::app
