/*
 * Builds the texts the assistant sends and shows: the system prompt, a readable label for each
 * tool used, a plain transcript of a chat and a sentence for an error. Apart from the prompt,
 * which is built once and kept, each function depends only on its arguments, and none of them
 * touches a chat.
 */
#include "KelvoMacApp/model/sidekick/sidekick_texts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/wording_table.h"

namespace kelvo::app::sidekick_texts {

namespace {
// A model repeats what it is told, so the prompt names this system's things:
// the protection it adds to is the distribution's.
std::string makeSystemPrompt(std::string_view distribution) {
    return "You are Sidekick, the assistant inside Kelvo, a Linux app that cleans disk space and photos and checks "
           "security.\n"
           "Answer briefly and plainly. Use the kelvo tools to look things up instead of guessing; give sizes as the "
           "tools report them.\n"
           "You can't delete or move anything. To clean, use a propose tool: it opens Kelvo's review, where the person "
           "decides.\n"
           "Never suggest removing personal files without asking. Kelvo's security check adds to " +
           std::string(distribution) +
           "'s protection; don't call it antivirus.\n"
           "Format: short paragraphs and bullet lists with bold labels. No tables, no headings, no code blocks.";
}

// Keyed by the bare tool name, without a server prefix. The three cleanup proposals share one
// label, and a tool missing here still gets a text from `stepLabel`.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kStepLabels{{
    {"kelvo_status", "Checked disk status"},
    {"scan_junk", "Scanned for junk"},
    {"list_junk_items", "Looked inside a category"},
    {"map_folder", "Mapped a folder"},
    {"find_large_files", "Listed large files"},
    {"security_check", "Ran the security check"},
    {"malware_scan", "Ran a malware scan"},
    {"network_activity", "Looked at network activity"},
    {"list_apps", "Listed apps"},
    {"scan_photos", "Scanned Photos"},
    {"propose_cleanup", "Proposed a cleanup for your review"},
    {"propose_uninstall", "Proposed a cleanup for your review"},
    {"propose_photo_cleanup", "Proposed a cleanup for your review"},
    {"read_history", "Read the history"},
    {"read_plan", "Checked a plan"},
}};

void removeAll(std::string& text, std::string_view part) {
    // The search resumes where the cut was made, since the following text has moved there. `part`
    // must not be empty: an empty one is found at every position and the loop would not end.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
}  // namespace

const std::string& systemPrompt() {
    // The distribution's name is asked for on the first call only; later calls return the same
    // string.
    static const std::string prompt = makeSystemPrompt(platform::distribution_name());
    return prompt;
}

std::string stepLabel(std::string_view tool) {
    std::string name(tool);
    // The longer prefix has to go first. "mcp__kelvo__scan_junk" becomes "scan_junk", but removing
    // "kelvo__" first would leave "mcp__scan_junk", which matches no label. The name
    // "kelvo_status" has a single underscore and survives both.
    removeAll(name, "mcp__kelvo__");
    removeAll(name, "kelvo__");
    for (const auto& [known, label] : kStepLabels)
        if (known == name) return std::string(label);
    return "Used " + name;
}

// Keeps only what the person and the assistant said, so step, intent and problem lines are left
// out before the limit is counted. The newest `limit` messages are taken, in their original order.
std::string transcript(const std::vector<SidekickMessage>& messages, int limit) {
    std::vector<const SidekickMessage*> kept;
    for (const auto& message : messages)
        if (message.role == SidekickMessage::Role::user || message.role == SidekickMessage::Role::assistant)
            kept.push_back(&message);
    // The limit is raised to 0 before the cast, because a negative number would turn into a huge
    // one and keep everything. With 12 kept messages and a limit of 10, the loop starts at index
    // 2; with a limit of 0 it doesn't run and the text is empty.
    const std::size_t count = std::min(kept.size(), static_cast<std::size_t>(std::max(limit, 0)));
    std::string text;
    for (std::size_t i = kept.size() - count; i < kept.size(); ++i) {
        if (!text.empty()) text += "\n\n";
        text += kept[i]->role == SidekickMessage::Role::user ? "Person: " : "Sidekick: ";
        text += kept[i]->text;
    }
    return text;
}

std::string describe(const SidekickError& error) {
    switch (error.kind) {
    case SidekickError::Kind::contextWindowExceeded:
        return "That conversation got too long for the on-device model. Start a new chat, or pick a bigger model.";
    case SidekickError::Kind::guardrailViolation: return "The on-device model declined to answer that.";
    case SidekickError::Kind::generation: return "The on-device model couldn't answer: " + error.message;
    case SidekickError::Kind::couldNotConnect: return "Couldn't reach the model's server. Is Ollama or LM Studio running?";
    // These kinds have no wording of their own and show the error's message as it came; `ask`
    // leaves cancelled errors out before calling this.
    case SidekickError::Kind::cancelled:
    case SidekickError::Kind::other: break;
    }
    return error.message;
}

}  // namespace kelvo::app::sidekick_texts
