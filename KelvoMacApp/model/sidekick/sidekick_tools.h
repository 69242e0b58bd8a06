#pragma once
// Which agent tools the assistant's own models may use, and how their
// results reach the model.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "KelvoMCP/mcp_tool.h"

namespace kelvo::app {

class AppModel;
class ModelThreadGate;

namespace SidekickTools {

// The fifteen tools chat-completions models get; `restore_batch` is not among them.
inline constexpr std::array<std::string_view, 15> names{
    "kelvo_status",  "scan_junk",        "list_junk_items",   "map_folder",   "find_large_files",
    "security_check", "malware_scan",    "network_activity",  "list_apps",    "scan_photos",
    "propose_cleanup", "propose_uninstall", "propose_photo_cleanup", "read_history", "read_plan"};

// The agent tool table, built afresh for calls made inside the app through
// `gate`, kept to `names`, in the table's order.
std::vector<mcp::MCPTool> offered(AppModel& model, std::shared_ptr<ModelThreadGate> gate);

}  // namespace SidekickTools
}  // namespace kelvo::app
