/*
 * Turns the agent server's tools into ones the on-device model can call. make goes through the
 * server's tools, keeps those named in the offered table, swaps in the table's descriptions and
 * converts the input schemas; a tool whose schema can't be built is dropped. When the model calls
 * an adapter, it first has a step line added to the chat, then call runs the tool's own handler
 * and turns the outcome into text or an error.
 */
#include "KelvoMacApp/model/sidekick/on_device_tools.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>

#include "KelvoMCP/tool_error.h"
#include "KelvoMCP/tool_text.h"
#include "KelvoMacApp/model/agents/agent_server.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"

namespace kelvo::app::OnDeviceTools {

namespace {
using mcp::JSON;
using Schema = platform::DynamicGenerationSchema;

// Applies to a handler's result alone; a refusal's message is passed on uncut.
constexpr std::size_t kToolTextLimit = 900;

std::optional<Schema::Property> property(const std::string& toolName, const std::string& name, const JSON& p,
                                         bool required) {
    const JSON* typeValue = p["type"];
    const std::string* type = typeValue ? typeValue->string() : nullptr;
    // A type that is not a single text, such as ["string", "null"], ends here too, and the
    // property is left out.
    if (!type) return std::nullopt;
    Schema::Property converted{.name = name};
    if (const JSON* description = p["description"]; description && description->string())
        converted.description = *description->string();
    converted.optional = !required;
    if (*type == "string") {
        const JSON* values = p["enum"];
        if (values && values->array()) {
            converted.type = Schema::Type::choice;
            // Joined with the tool's name so that two tools with a property "kind" get different
            // choice names, such as "a_kind" and "b_kind".
            converted.choiceName = toolName + "_" + name;
            // Values that are not texts are skipped: the enum ["a", 1] offers only "a".
            for (const JSON& value : *values->array())
                if (const std::string* text = value.string()) converted.choices.push_back(*text);
        } else {
            converted.type = Schema::Type::text;
        }
    } else if (*type == "integer") {
        converted.type = Schema::Type::integer;
    } else if (*type == "number") {
        converted.type = Schema::Type::decimal;
    } else if (*type == "boolean") {
        converted.type = Schema::Type::boolean;
    } else if (*type == "array") {
        // The items' own type is not read, so an array of numbers is offered as a list of texts
        // too.
        converted.type = Schema::Type::textList;
    } else {
        return std::nullopt;
    }
    return converted;
}
}  // namespace

const std::array<std::pair<std::string_view, std::string_view>, 8> offered{{
    {"kelvo_status", "Free space, purgeable space, Full Disk Access and how much can be cleaned."},
    {"scan_junk", "Finds junk by category (caches, logs, developer and AI files) with sizes."},
    {"map_folder", "Biggest items in a folder. path: absolute or ~/…"},
    {"find_large_files", "Largest files from the last map."},
    {"list_apps", "Installed apps with size and last use."},
    {"security_check", "Mac security settings, login items, unsigned apps, browser extensions."},
    {"network_activity", "Which apps use the network right now."},
    {"propose_cleanup", "Opens Kelvo's review for category_ids or paths. The person decides."},
}};

std::optional<platform::ToolParameterSchema> schema(const mcp::MCPTool& tool) {
    const JSON* properties = tool.inputSchema["properties"];
    const JSON::Object* members = properties ? properties->object() : nullptr;
    // Collected before the properties are walked, because each one's optional flag depends on it.
    std::vector<std::string> required;
    if (const JSON* names = tool.inputSchema["required"]; names && names->array())
        for (const JSON& name : *names->array())
            if (const std::string* text = name.string()) required.push_back(*text);
    Schema root{.name = tool.name + "_args"};
    if (members)
        for (const auto& [name, p] : *members)  // a std::map: plain text order
            if (auto converted = property(tool.name, name, p, std::ranges::find(required, name) != required.end()))
                root.properties.push_back(std::move(*converted));
    auto built = platform::buildGenerationSchema(std::move(root));
    if (!built) return std::nullopt;
    return std::move(*built);
}

std::expected<std::string, platform::LanguageModelError> call(const mcp::MCPTool& tool, std::string_view argumentsJSON) {
    std::optional<JSON> arguments = JSON::parse(argumentsJSON);
    // Arguments that don't parse become an empty object, so the handler still runs and decides
    // what to do without them.
    if (!arguments) arguments = JSON(JSON::Object{});
    try {
        return mcp::ToolText::condense(tool.handler(*arguments, "Sidekick"), kToolTextLimit);
    } catch (const mcp::ToolError& refusal) {
        // A refusal goes back as an ordinary result, so the model can read the reason and go on;
        // other exceptions become an error value.
        return "Error: " + refusal.message;
    } catch (const std::exception& failure) {
        return std::unexpected(platform::LanguageModelError{.kind = platform::LanguageModelError::Kind::toolCallFailed,
                                                            .message = failure.what()});
    }
}

std::vector<platform::LanguageModelTool> make(AppModel& model, std::shared_ptr<ModelThreadGate> gate, kit::UUID thread) {
    std::vector<platform::LanguageModelTool> tools;
    QPointer<AppModel> weak(&model);
    // The range expression is evaluated once, so the gate is moved once. The returned tools live
    // only until the loop ends, which is why the adapter captures its own copy of the tool.
    for (mcp::MCPTool& tool : AgentServer::tools(model, std::move(gate), ToolCaller::inApp)) {
        auto found = std::ranges::find_if(offered, [&](const auto& row) { return row.first == tool.name; });
        if (found == offered.end()) continue;
        auto parameters = schema(tool);
        if (!parameters) continue;
        std::string name = tool.name;
        tools.push_back(platform::LanguageModelTool{
            .name = name,
            .description = std::string(found->second),
            .parameters = std::move(*parameters),
            .call = [weak, thread, tool](std::string_view argumentsJSON) {
                // Runs at once when the call is already on the model's thread; otherwise the step
                // is queued there and the tool starts without waiting for it.
                if (AppModel* target = weak.data())
                    QMetaObject::invokeMethod(target, [weak, thread, name = tool.name] {
                        if (weak)
                            weak->sidekick().append(thread, SidekickMessage::make(SidekickMessage::Role::step,
                                                                                sidekick_texts::stepLabel(name)));
                    });
                return OnDeviceTools::call(tool, argumentsJSON);
            }});
    }
    return tools;
}

}  // namespace kelvo::app::OnDeviceTools
