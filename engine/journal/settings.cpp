/*
 * Turns the settings into a JSON document and back, and carries that document to and from disk.
 * Writing goes from settings to text to file, and an encoding error stops it before the file is
 * touched. Reading goes from file to text to strict parse to path list, and a failure at either
 * the read or the decode ends in default settings.
 */
#include "engine/journal/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "engine/fs/file_io.h"
#include "engine/base/strict_json.h"
#include "engine/base/path_escape.h"

namespace kelvo {

IoResult<std::string> encode_settings(const Settings& settings) {
    std::string out = "{\n  \"ignored\": [";
    if (settings.ignored.empty()) {
        out += "]";
    } else {
        for (std::size_t i = 0; i < settings.ignored.size(); ++i) {
            out += i == 0 ? "\n    " : ",\n    ";
            // Escaping has to come first, because quote needs valid UTF-8 and a path may hold
            // other bytes.
            out += json::quote(path_escape::escaped(settings.ignored[i]));
        }
        out += "\n  ]";
    }
    out += "\n}";
    return out;
}

namespace {

// All or nothing: one element that is not a string rejects the whole array instead of dropping
// that entry.
std::optional<std::vector<std::string>> path_list(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : value) {
        if (!element.is_string()) return std::nullopt;
        out.push_back(path_escape::unescaped(element.get_ref<const std::string&>()));
    }
    return out;
}

}  // namespace

std::optional<Settings> decode_settings(std::string_view text) {
    const auto document = json::parse_strict(text, {"ignored"});
    if (!document) return std::nullopt;
    if (document->is_object()) {
        const auto it = document->find("ignored");
        // An object without the key is valid and ignores nothing, while {"ignored": 5} is rejected
        // below.
        if (it == document->end()) return Settings{};
        auto list = path_list(*it);
        if (!list) return std::nullopt;
        return Settings{std::move(*list)};
    }
    // The settings written as a sequence of their one field.
    if (document->is_array() && document->size() == 1) {
        auto list = path_list((*document)[0]);
        if (!list) return std::nullopt;
        return Settings{std::move(*list)};
    }
    return std::nullopt;
}

Settings read_settings(const std::string& file) {
    const auto text = read_data_file(file, kMaxSettingsBytes);
    if (!text) return {};
    return decode_settings(*text).value_or(Settings{});
}

IoResult<void> write_settings(const std::string& file, const Settings& settings) {
    auto text = encode_settings(settings);
    if (!text) return std::unexpected(text.error());
    return replace_file_contents(file, *text);
}

}  // namespace kelvo
