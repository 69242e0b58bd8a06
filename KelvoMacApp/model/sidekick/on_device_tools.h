#pragma once
// Eight agent tools as tools of the on-device model: short descriptions, and
// input schemas converted to the model's generation schemas. A call adds its
// step line on the GUI thread, runs the tool with the client name "Sidekick"
// and gives the model the result's compact text (900 characters).

#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoMCP/mcp_tool.h"
#include "platform/system_language_model.h"

namespace kelvo::app {

class AppModel;
class ModelThreadGate;

namespace OnDeviceTools {

// Tool name and the description the on-device model sees instead of the tool's own.
extern const std::array<std::pair<std::string_view, std::string_view>, 8> offered;

// The input schema's properties in key order: strings (a choice with an
// "enum"), integers, numbers, Booleans and arrays (of texts); other
// properties are left out. None when the schema can't be built.
std::optional<platform::ToolParameterSchema> schema(const mcp::MCPTool& tool);

// The tool's output for the model: the result's compact text, or "Error: "
// and a tool's refusal; any other failure ends the answer.
std::expected<std::string, platform::LanguageModelError> call(const mcp::MCPTool& tool, std::string_view argumentsJSON);

// One adapter per offered tool whose schema converts, in the table's order;
// each adds its step line to chat `thread` through `model` (held weakly).
std::vector<platform::LanguageModelTool> make(AppModel& model, std::shared_ptr<ModelThreadGate> gate, kit::UUID thread);

}  // namespace OnDeviceTools
}  // namespace kelvo::app
