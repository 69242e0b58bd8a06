/*
 * Reads typed values out of one JSON object and throws CodingFailure at the first one that doesn't
 * fit. The typed getters fetch through value(), which rejects a missing key, and then check the
 * kind themselves before converting, because the JSON library would otherwise convert between
 * number kinds silently. The optional getters ask present() first and then hand over to the strict
 * ones. Failures are meant to end in readCoded, so a reader belongs inside the callable passed to
 * it.
 */
#include "KelvoKit/KelvoCore/coded_reader.h"

namespace kelvo::kit {

namespace {

// Leaves out the slash at the top: "" and "month" give "month", then "month" and "_0" give
// "month/_0".
std::string joined(const std::string& path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return path + "/" + std::string(key);
}

}  // namespace

// Only a reference to `form` is kept, so the form must outlive the reader and the readers nested
// from it.
CodedReader::CodedReader(const CodedForm& form, std::string path) : form_(form), path_(std::move(path)) {
    if (!form_.is_object()) throw CodingFailure{{path_, "Expected a keyed container."}};
}

void CodedReader::fail(std::string_view key, std::string message) const {
    throw CodingFailure{{joined(path_, key), std::move(message)}};
}

bool CodedReader::contains(std::string_view key) const { return form_.contains(key); }

bool CodedReader::present(std::string_view key) const {
    const auto found = form_.find(key);
    return found != form_.end() && !found->is_null();
}

const CodedForm& CodedReader::value(std::string_view key) const {
    const auto found = form_.find(key);
    if (found == form_.end()) fail(key, "No value associated with key \"" + std::string(key) + "\".");
    return *found;
}

std::string CodedReader::text(std::string_view key) const {
    const CodedForm& v = value(key);
    if (!v.is_string()) fail(key, "Expected text.");
    return v.get<std::string>();
}

std::int64_t CodedReader::integer(std::string_view key) const {
    const CodedForm& v = value(key);
    // This must come before the conversion: 9,223,372,036,854,775,808 is held as unsigned, counts
    // as an integer, and would turn negative as a signed 64-bit value.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        fail(key, "Integer out of the signed 64-bit range.");
    }
    // A number written with a fraction is refused even when it is whole, such as 3.0.
    if (!v.is_number_integer()) fail(key, "Expected an integer.");
    return v.get<std::int64_t>();
}

double CodedReader::number(std::string_view key) const {
    const CodedForm& v = value(key);
    if (!v.is_number()) fail(key, "Expected a number.");
    return v.get<double>();
}

bool CodedReader::boolean(std::string_view key) const {
    const CodedForm& v = value(key);
    if (!v.is_boolean()) fail(key, "Expected a boolean.");
    return v.get<bool>();
}

std::vector<float> CodedReader::floats(std::string_view key) const {
    const CodedForm& v = value(key);
    if (!v.is_array()) fail(key, "Expected a list of numbers.");
    std::vector<float> out;
    out.reserve(v.size());
    for (const CodedForm& element : v) {
        // One bad element fails the whole list, and the path names the list, not the element's
        // position.
        if (!element.is_number()) fail(key, "Expected a list of numbers.");
        out.push_back(static_cast<float>(element.get<double>()));
    }
    return out;
}

std::vector<std::string> CodedReader::texts(std::string_view key) const {
    const CodedForm& v = value(key);
    if (!v.is_array()) fail(key, "Expected a list of texts.");
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const CodedForm& element : v) {
        if (!element.is_string()) fail(key, "Expected a list of texts.");
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::optional<std::string> CodedReader::optionalText(std::string_view key) const {
    // Only a missing or null value counts as absent; a value of the wrong kind still fails in
    // text().
    if (!present(key)) return std::nullopt;
    return text(key);
}

std::optional<double> CodedReader::optionalNumber(std::string_view key) const {
    if (!present(key)) return std::nullopt;
    return number(key);
}

std::optional<Date> CodedReader::optionalDate(std::string_view key) const {
    if (!present(key)) return std::nullopt;
    return date(key);
}

CodedReader CodedReader::nested(std::string_view key) const {
    return CodedReader(value(key), joined(path_, key));
}

}  // namespace kelvo::kit
