/*
 * Turns a history event into one line of JSON and reads such a line back. Encoding appends piece
 * by piece to a single string, and a flag remembers bad text until the end, where it is tested
 * once. Decoding parses the line strictly, picks the event type by its "event" text and gathers
 * the fields as optionals, so one missing or mistyped field rejects the whole line. Paths are
 * escaped on the way out and unescaped on the way in, while ids, the source and reasons must
 * already be UTF-8.
 */
#include "engine/journal/journal_event.h"

#include "engine/base/path_escape.h"
#include "engine/base/strict_json.h"
#include "engine/base/utf8.h"

namespace kelvo {

namespace {

// Builds the compact line by hand so the key order is the file's own.
class LineWriter {
public:
    // Once false it stays false. Writing goes on after a bad text and leaves a key without its
    // value, so `out` must not be used before this is checked.
    bool ok = true;
    std::string out;

    void text(std::string_view s) {
        if (!utf8::is_valid(s)) {
            ok = false;
            return;
        }
        out += json::quote(s);
    }
    // A path is the file system's bytes: what is not UTF-8 is escaped, so
    // that reading the line gives back the same bytes.
    void path(std::string_view p) { out += json::quote(path_escape::escaped(p)); }
    // The last character decides the comma: none right after '{', one after anything else. After
    // {"event":"trashed" the key "at" adds ,"at": to the line. `out` must not be empty here, as
    // back() on an empty string is undefined.
    void key(std::string_view k) {
        if (out.back() != '{') out += ',';
        out += json::quote(k);
        out += ':';
    }
    void skipped_list(const std::vector<SkippedItem>& items) {
        out += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Commas between elements go by index, because key() only separates the members within
            // one object.
            if (i) out += ',';
            out += '{';
            key("path");
            path(items[i].path);
            key("reason");
            text(items[i].reason);
            out += '}';
        }
        out += ']';
    }
};

using json::field;
using json::text_field;

std::optional<std::string> path_field(const nlohmann::json& object, const char* name) {
    auto text = text_field(object, name);
    // Undoes the escaping of LineWriter::path, so the caller gets the file system's bytes and not
    // the escaped text.
    if (text) *text = path_escape::unescaped(*text);
    return text;
}

// An empty array gives an empty list, which is a valid result and differs from none. A single bad
// element rejects the list, so a damaged line is never read as a shorter one.
std::optional<std::vector<SkippedItem>> skipped_field(const nlohmann::json& object, const char* name) {
    const auto* v = field(object, name);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<SkippedItem> out;
    for (const auto& element : *v) {
        if (!element.is_object()) return std::nullopt;
        auto path = path_field(element, "path");
        auto reason = text_field(element, "reason");
        if (!path || !reason) return std::nullopt;
        out.push_back({std::move(*path), std::move(*reason)});
    }
    return out;
}

std::optional<std::vector<MovedItem>> moved_field(const nlohmann::json& object) {
    const auto* v = field(object, "moved");
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<MovedItem> out;
    for (const auto& element : *v) {
        if (!element.is_object()) return std::nullopt;
        auto original = path_field(element, "original");
        auto trashed = path_field(element, "trashed");
        const auto* bytes = field(element, "bytes");
        // The pointer must be tested before it is dereferenced for the number below.
        if (!original || !trashed || !bytes) return std::nullopt;
        const auto size = json::as_u64(*bytes);
        if (!size) return std::nullopt;
        out.push_back({std::move(*original), std::move(*trashed), *size});
    }
    return out;
}

// The elements are bare strings without a field name, so they are unescaped here and not through
// path_field.
std::optional<std::vector<std::string>> paths_field(const nlohmann::json& object, const char* name) {
    const auto* v = field(object, name);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *v) {
        if (!element.is_string()) return std::nullopt;
        out.push_back(path_escape::unescaped(element.get_ref<const std::string&>()));
    }
    return out;
}

std::optional<std::int64_t> at_field(const nlohmann::json& object) {
    const auto* v = field(object, "at");
    return v ? json::as_i64(*v) : std::nullopt;
}

}  // namespace

IoResult<std::string> encode_event_line(const Event& event) {
    LineWriter w;
    // The brace has to be in place before the first key, which looks at the last character
    // written.
    w.out = "{";
    if (const auto* t = std::get_if<TrashedEvent>(&event)) {
        w.key("event");
        w.text("trashed");
        w.key("batch_id");
        w.text(t->batch_id);
        w.key("plan_id");
        w.text(t->plan_id);
        w.key("at");
        w.out += std::to_string(t->at);
        w.key("source");
        w.text(t->source);
        w.key("moved");
        w.out += '[';
        for (std::size_t i = 0; i < t->moved.size(); ++i) {
            if (i) w.out += ',';
            w.out += '{';
            w.key("original");
            w.path(t->moved[i].original);
            w.key("trashed");
            w.path(t->moved[i].trashed);
            w.key("bytes");
            w.out += std::to_string(t->moved[i].bytes);
            w.out += '}';
        }
        w.out += ']';
        w.key("skipped");
        w.skipped_list(t->skipped);
    } else {
        // The variant has two types, so what is not a TrashedEvent is taken as a RestoredEvent.
        // With a third type added, std::get would throw here.
        const auto& r = std::get<RestoredEvent>(event);
        w.key("event");
        w.text("restored");
        w.key("batch_id");
        w.text(r.batch_id);
        w.key("at");
        w.out += std::to_string(r.at);
        w.key("restored");
        w.out += '[';
        for (std::size_t i = 0; i < r.restored.size(); ++i) {
            if (i) w.out += ',';
            w.path(r.restored[i]);
        }
        w.out += ']';
        w.key("failed");
        w.skipped_list(r.failed);
    }
    w.out += "}\n";
    if (!w.ok) return std::unexpected(IoError::other(std::string(kInvalidUtf8PathText)));
    // A member of a local object is not moved by a plain return, so without std::move the line
    // would be copied.
    return std::move(w.out);
}

std::optional<Event> decode_event_line(std::string_view line) {
    // The first list covers the keys of both event types and of their nested items. The second
    // names the arrays whose elements are objects; "restored" is not among them, as it holds plain
    // strings.
    const auto document = json::parse_strict(line, {"event", "batch_id", "plan_id", "at", "source", "moved", "skipped",
                                                     "restored", "failed", "original", "trashed", "bytes", "path", "reason"},
                                               {"moved", "skipped", "failed"});
    if (!document || !document->is_object()) return std::nullopt;
    const auto kind = text_field(*document, "event");
    if (!kind) return std::nullopt;
    if (*kind == "trashed") {
        auto batch_id = text_field(*document, "batch_id");
        auto plan_id = text_field(*document, "plan_id");
        auto at = at_field(*document);
        auto source = text_field(*document, "source");
        auto moved = moved_field(*document);
        auto skipped = skipped_field(*document, "skipped");
        // Every optional is tested before any is dereferenced. The values below are matched by
        // position, and batch_id and plan_id are both strings, so swapping them would still
        // compile.
        if (!batch_id || !plan_id || !at || !source || !moved || !skipped) return std::nullopt;
        return TrashedEvent{std::move(*batch_id), std::move(*plan_id), *at, std::move(*source), std::move(*moved),
                            std::move(*skipped)};
    }
    if (*kind == "restored") {
        auto batch_id = text_field(*document, "batch_id");
        auto at = at_field(*document);
        auto restored = paths_field(*document, "restored");
        auto failed = skipped_field(*document, "failed");
        if (!batch_id || !at || !restored || !failed) return std::nullopt;
        return RestoredEvent{std::move(*batch_id), *at, std::move(*restored), std::move(*failed)};
    }
    // An unknown event type gives none, just as a malformed line does, so the caller cannot tell
    // the two apart.
    return std::nullopt;
}

}  // namespace kelvo
