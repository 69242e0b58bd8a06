/*
 * Turns the chats into JSON text and back. Encoder and decoder mirror each other key by key, so a
 * key changed on one side must change on the other. One role table serves both directions. While
 * decoding, a failure climbs as nullopt from a line to its chat to the whole text, and ThreadFile
 * then marks the file unreadable and moves it aside before its next write.
 */
#include "KelvoMacApp/model/sidekick/thread_codec.h"

#include <array>
#include <utility>

#include "KelvoMCP/json.h"

namespace kelvo::app {

namespace {
using mcp::JSON;
using Clock = std::chrono::system_clock;

// 2001-01-01T00:00:00Z in Unix time.
constexpr std::chrono::seconds kReferenceEpoch{978'307'200};

// These strings are what stored files hold: renaming one makes files that use the old word
// unreadable. A new role needs a row here, or it would be written as an empty text that no row
// matches on reading.
constexpr std::array<std::pair<SidekickMessage::Role, std::string_view>, 5> kRoles{{
    {SidekickMessage::Role::user, "user"},
    {SidekickMessage::Role::assistant, "assistant"},
    {SidekickMessage::Role::step, "step"},
    {SidekickMessage::Role::problem, "problem"},
    {SidekickMessage::Role::intent, "intent"},
}};

// Unix time 978307260 is stored as 60; times before 2001 come out negative.
double referenceSeconds(Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch() - kReferenceEpoch).count();
}

// The cast cuts to the clock's tick. At some 800 million seconds a double moves in steps of about
// 0.1 µs, so the finest digits of a time may change on a round trip.
Clock::time_point fromReferenceSeconds(double seconds) {
    auto since = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return Clock::time_point(kReferenceEpoch + since);
}

// Null both for an absent key and for a value that is not text, so callers need one check for
// either.
const std::string* stringAt(const JSON& object, std::string_view key) {
    const JSON* value = object[key];
    return value ? value->string() : nullptr;
}

// An optional text: absent or null is none; any other kind is unreadable.
bool optionalString(const JSON& object, std::string_view key, std::optional<std::string>& out) {
    const JSON* value = object[key];
    // `out` is left as it was, so the caller's nullopt stands for both cases.
    if (!value || value->isNull()) return true;
    if (const std::string* text = value->string()) {
        out = *text;
        return true;
    }
    return false;
}

std::optional<SidekickMessage> decodeMessage(const JSON& value) {
    const std::string* id = stringAt(value, "id");
    const std::string* role = stringAt(value, "role");
    const std::string* text = stringAt(value, "text");
    if (!id || !role || !text) return std::nullopt;
    auto uuid = kit::UUID::parse(*id);
    auto parsedRole = SidekickMessage::roleFromRaw(*role);
    // An unknown role word or a malformed id rejects the line, and with it the whole text.
    if (!uuid || !parsedRole) return std::nullopt;
    return SidekickMessage{.id = *uuid, .role = *parsedRole, .text = *text};
}

std::optional<SidekickThread> decodeThread(const JSON& value) {
    const std::string* id = stringAt(value, "id");
    const std::string* title = stringAt(value, "title");
    const std::string* provider = stringAt(value, "provider");
    const JSON* messages = value["messages"];
    const JSON* updatedAt = value["updatedAt"];
    // The order matters: `messages` is tested for null before its array is asked for. An empty
    // array passes, so a chat without lines is readable.
    if (!id || !title || !provider || !messages || !messages->array() || !updatedAt) return std::nullopt;
    auto uuid = kit::UUID::parse(*id);
    auto parsedProvider = SidekickProvider::fromRaw(*provider);
    auto seconds = updatedAt->number();
    if (!uuid || !parsedProvider || !seconds) return std::nullopt;
    SidekickThread thread{.id = *uuid,
                          .title = *title,
                          .provider = *parsedProvider,
                          .model = std::nullopt,
                          .messages = {},
                          .sessionID = std::nullopt,
                          .updatedAt = fromReferenceSeconds(*seconds)};
    // A `model` of 5, say, rejects the chat instead of being dropped, since the next save would
    // otherwise erase it.
    if (!optionalString(value, "model", thread.model) || !optionalString(value, "sessionID", thread.sessionID))
        return std::nullopt;
    for (const JSON& element : *messages->array()) {
        auto message = decodeMessage(element);
        if (!message) return std::nullopt;
        thread.messages.push_back(std::move(*message));
    }
    return thread;
}

JSON encodeThread(const SidekickThread& thread) {
    JSON::Array messages;
    messages.reserve(thread.messages.size());
    for (const auto& message : thread.messages)
        messages.push_back(JSON::pairs({{"id", message.id.uuidString()},
                                        {"role", SidekickMessage::rawValue(message.role)},
                                        {"text", message.text}}));
    JSON::Object object{{"id", thread.id.uuidString()},
                        {"title", thread.title},
                        {"provider", thread.provider.rawValue()},
                        {"messages", JSON(std::move(messages))},
                        {"updatedAt", referenceSeconds(thread.updatedAt)}};
    // Both optional keys are written only when set; their absence reads back as nullopt, while a
    // set but empty text stays set.
    if (thread.model) object.emplace("model", *thread.model);
    if (thread.sessionID) object.emplace("sessionID", *thread.sessionID);
    return JSON(std::move(object));
}
}  // namespace

std::string_view SidekickMessage::rawValue(Role role) {
    for (const auto& [known, raw] : kRoles)
        if (known == role) return raw;
    // Reached only for a value that has no row in the table.
    return {};
}

std::optional<SidekickMessage::Role> SidekickMessage::roleFromRaw(std::string_view raw) {
    for (const auto& [role, known] : kRoles)
        if (known == raw) return role;
    return std::nullopt;
}

namespace thread_codec {

std::string encode(const std::vector<SidekickThread>& threads) {
    JSON::Array chats;
    chats.reserve(threads.size());
    for (const auto& thread : threads) chats.push_back(encodeThread(thread));
    return JSON(std::move(chats)).data(false);
}

std::optional<std::vector<SidekickThread>> decode(std::string_view bytes) {
    auto parsed = JSON::parse(bytes);
    // Valid JSON with another kind at the top is refused too. An empty array gives an empty list,
    // not nullopt, so a file without chats is not moved aside.
    if (!parsed || !parsed->array()) return std::nullopt;
    std::vector<SidekickThread> threads;
    threads.reserve(parsed->array()->size());
    for (const JSON& element : *parsed->array()) {
        auto thread = decodeThread(element);
        if (!thread) return std::nullopt;
        threads.push_back(std::move(*thread));
    }
    return threads;
}

}  // namespace thread_codec
}  // namespace kelvo::app
