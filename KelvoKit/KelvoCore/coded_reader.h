#pragma once
// Strict reading of one keyed container of a coded form. A missing key or a
// value of the wrong kind stops the reading with a CodingError that names the
// path; `readCoded` turns that into the error value callers see.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/date.h"

namespace kelvo::kit {

// Thrown inside a reading only; readCoded catches it.
struct CodingFailure {
    CodingError error;
};

class CodedReader {
public:
    // Fails unless `form` is an object.
    CodedReader(const CodedForm& form, std::string path);

    std::string text(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    bool boolean(std::string_view key) const;
    Date date(std::string_view key) const { return Date{number(key)}; }
    std::vector<float> floats(std::string_view key) const;
    std::vector<std::string> texts(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    std::optional<double> optionalNumber(std::string_view key) const;
    std::optional<Date> optionalDate(std::string_view key) const;
    // A nested keyed container.
    CodedReader nested(std::string_view key) const;

    bool contains(std::string_view key) const;
    // Holds a value other than null: optional fields read null as absent.
    bool present(std::string_view key) const;
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(std::string_view key, std::string message) const;

private:
    const CodedForm& value(std::string_view key) const;

    const CodedForm& form_;
    std::string path_;
};

template <class Read>
auto readCoded(Read&& read) -> std::expected<decltype(read()), CodingError> {
    try {
        return read();
    } catch (const CodingFailure& failure) {
        return std::unexpected(failure.error);
    }
}

}  // namespace kelvo::kit
