#pragma once
// Reading the values the application sends: texts, flags, plan entries and
// lists of texts. A value that does not decode throws DecodeFailure with the
// reason the call's failure names.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine-interface/ffi/plan_records.h"
#include "engine-interface/wire/byte_reader.h"

namespace kelvo::ffi {

class DecodeFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kBadOptionTagText = "unexpected tag byte for Option";
inline constexpr std::string_view kBadBooleanText = "unexpected byte for Boolean";
inline constexpr std::string_view kNegativeLengthText = "out of range integral type conversion attempted";
inline constexpr std::string_view kNotUtf8Text = "invalid utf-8 sequence";

// Bytes that must be UTF-8 text; throws DecodeFailure otherwise.
std::string utf8_text(std::string_view bytes);

// A flag: 0 or 1.
bool flag_from(std::int8_t byte);

class ValueDecoder {
public:
    explicit ValueDecoder(std::string_view bytes) : in_(bytes) {}

    std::string string();
    std::uint64_t u64();
    // 0 for absent, 1 for present.
    bool optional_tag();
    std::size_t count();

    PlanEntry plan_entry();
    std::vector<PlanEntry> plan_entries();
    std::vector<std::string> strings();

    // Throws when bytes are left after the value.
    void finish() const;

private:
    // Turns a read past the end into its failure text.
    template <typename F>
    auto read(F&& f) {
        try {
            return f();
        } catch (const wire::ShortRead& short_read) {
            throw DecodeFailure("not enough bytes remaining in buffer (" + std::to_string(short_read.remaining) +
                                " < " + std::to_string(short_read.needed) + ")");
        }
    }

    wire::ByteReader in_;
};

}  // namespace kelvo::ffi
