#pragma once
// Texts that agents send, as the window shows them: on one line, and without
// characters that could pass one thing off as another. Client names, reasons
// and log details show control, line-separator and bidi-control characters
// as spaces; the paths of an agent's plan show them as U+FFFD (the plan keeps
// the real bytes). Bytes that are not UTF-8 show as U+FFFD in both.

#include <string>
#include <string_view>

namespace kelvo::app {

std::string shownAgentLine(std::string_view text);
std::string shownAgentPath(std::string_view path);

// The two connection texts for agent tools naming the bridge at
// `bridgePath`, quoted so that pasting them runs nothing else: the shell
// command escapes \ " $ ` inside its double quotes, the JSON is written by the
// JSON writer. Ordinary paths give the plain texts.
std::string claudeCodeCommand(std::string_view bridgePath);
std::string mcpServerJSON(std::string_view bridgePath);
// Where the bridge lies in the app folder.
std::string bridgePath(std::string_view appFolder);

}  // namespace kelvo::app
