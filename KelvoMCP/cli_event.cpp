/*
 * Sorts one JSON line into an error, a tool call, a final answer or a piece of text, testing in
 * that order and stopping at the first kind that fits. The session id is read before the sorting,
 * so any kind of line can carry one. The lookup helpers hand around pointers into the JSON, null
 * for a missing member, and the text is copied only when a field of the event is filled.
 */
#include "KelvoMCP/cli_event.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace kelvo::mcp {
namespace {

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes
// beyond ASCII can be as plain char.
std::string lowercased(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The text of `key` on `value`, or nothing.
const std::string* text_member(const JSON* value, std::string_view key) {
    // Accepting null lets callers chain lookups without testing each level.
    if (!value) return nullptr;
    const JSON* member = (*value)[key];
    return member ? member->string() : nullptr;
}

// The first candidate that holds a text.
std::optional<std::string> first_text(std::initializer_list<const std::string*> candidates) {
    for (const std::string* candidate : candidates) {
        // An empty text counts as found and ends the search; only a missing one moves on.
        if (candidate) return *candidate;
    }
    return std::nullopt;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

const std::set<std::string, std::less<>>& CLIEvent::kelvoTools() {
    static const std::set<std::string, std::less<>> names{
        "kelvo_status",  "scan_junk",       "list_junk_items", "map_folder",        "find_large_files",
        "security_check", "malware_scan",   "network_activity", "list_apps",        "scan_photos",
        "propose_cleanup", "propose_uninstall", "propose_photo_cleanup", "read_history", "read_plan",
    };
    return names;
}

CLIEvent::CLIEvent(const JSON& json) {
    const JSON* line = &json;
    const std::string* typeText = text_member(line, "type");
    const std::string lineType = typeText ? lowercased(*typeText) : std::string();
    // A flat line serves as its own item, so item is never null and the lookups below fit both
    // shapes.
    const JSON* item = json["item"] ? json["item"] : json["part"] ? json["part"] : line;
    const std::string* itemTypeText = text_member(item, "type");
    const std::string itemType = itemTypeText ? lowercased(*itemTypeText) : std::string();

    session = first_text({text_member(line, "session_id"), text_member(line, "sessionID"),
                          text_member(line, "thread_id"), text_member(line, "conversation_id")});

    // The line type need only contain the word, as "turn.error" does, while an item type must
    // match exactly.
    if (contains(lineType, "error") || itemType == "error") {
        const JSON* errorMember = json["error"];
        error = first_text({text_member(errorMember, "message"),
                            text_member(errorMember ? (*errorMember)["data"] : nullptr, "message"),
                            text_member(line, "message"), errorMember ? errorMember->string() : nullptr});
        return;
    }
    if (contains(lineType, "tool") || contains(itemType, "tool")) {
        const auto name = first_text({text_member(item, "tool"), text_member(item, "tool_name"),
                                      text_member(item, "name"), text_member(line, "tool_name"),
                                      text_member(line, "name")});
        // The word may stand anywhere in the name, in any case; listed names must match exactly.
        // For another tool the field stays empty, and the return keeps its text out of the answer.
        if (name && (contains(lowercased(*name), "kelvo") || kelvoTools().contains(*name))) tool = name;
        return;
    }
    // Any "….completed" line may end other items too, so the item type decides whether it holds
    // the answer.
    if (lineType == "result" || (lineType.ends_with(".completed") && itemType == "agent_message")) {
        final = first_text({text_member(line, "result"), text_member(item, "text"), text_member(line, "response")});
        return;
    }
    const std::string* role = text_member(line, "role");
    if (!role && item->object()) role = text_member(item, "role");
    if (role) {
        static constexpr std::string_view kAnswerItems[] = {"agent_message", "text", "message", "assistant"};
        static constexpr std::string_view kAnswerLines[] = {"text", "message", "content"};
        const bool answerShaped = std::ranges::find(kAnswerItems, itemType) != std::end(kAnswerItems) ||
                                  std::ranges::find(kAnswerLines, lineType) != std::end(kAnswerLines);
        // "assistant" passes and "user" is dropped whatever the shape; another role, say "model",
        // passes only with an answer-like item or line type. Lines without a role skip this test.
        if (!(*role == "assistant" || (*role != "user" && answerShaped))) return;
    }
    text = first_text({text_member(item, "text"), text_member(item, "delta"), text_member(line, "content"),
                       text_member(line, "text"), text_member(line, "delta")});
}

}  // namespace kelvo::mcp
