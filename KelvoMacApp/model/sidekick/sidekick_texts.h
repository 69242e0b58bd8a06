#pragma once
// The texts the assistant's providers share: the system prompt, the step line
// of an agent tool, the short transcript of earlier lines and the sentence
// for a failure. Kelvo's own lines are stored as written here; the views
// pass them through the wording table when they show them.

#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/model/sidekick/sidekick_error.h"
#include "KelvoMacApp/model/sidekick/sidekick_thread.h"

namespace kelvo::app::sidekick_texts {

// Five lines joined by line feeds, none after the last, in this system's words
// (the distribution named from /etc/os-release); every model gets it as written.
const std::string& systemPrompt();

// The step line of an agent tool, its "mcp__kelvo__" and "kelvo__" prefixes removed.
std::string stepLabel(std::string_view tool);

// The last `limit` person and assistant lines as "Person: " / "Sidekick: "
// paragraphs separated by a blank line; empty when there are none.
std::string transcript(const std::vector<SidekickMessage>& messages, int limit);

// The sentence of a problem line for `error`.
std::string describe(const SidekickError& error);

}  // namespace kelvo::app::sidekick_texts
