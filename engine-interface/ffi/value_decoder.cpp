#include "engine-interface/ffi/value_decoder.h"

#include "engine/base/utf8.h"

namespace kelvo::ffi {

std::string utf8_text(std::string_view bytes) {
    if (!utf8::is_valid(bytes)) throw DecodeFailure(std::string(kNotUtf8Text));
    return std::string(bytes);
}

bool flag_from(std::int8_t byte) {
    if (byte != 0 && byte != 1) throw DecodeFailure(std::string(kBadBooleanText));
    return byte == 1;
}

std::string ValueDecoder::string() {
    const std::size_t length = count();
    return utf8_text(read([&] { return in_.take(length); }));
}

std::uint64_t ValueDecoder::u64() {
    return read([&] { return in_.u64(); });
}

bool ValueDecoder::optional_tag() {
    const std::uint8_t tag = read([&] { return in_.u8(); });
    if (tag > 1) throw DecodeFailure(std::string(kBadOptionTagText));
    return tag == 1;
}

std::size_t ValueDecoder::count() {
    const std::int32_t n = read([&] { return in_.i32(); });
    if (n < 0) throw DecodeFailure(std::string(kNegativeLengthText));
    return static_cast<std::size_t>(n);
}

PlanEntry ValueDecoder::plan_entry() {
    PlanEntry entry{string(), u64(), std::nullopt};
    if (optional_tag()) entry.category = string();
    return entry;
}

std::vector<PlanEntry> ValueDecoder::plan_entries() {
    const std::size_t n = count();
    std::vector<PlanEntry> entries;
    // Not reserved from the count: a count the bytes cannot back must fail as
    // a short read, not as an allocation of billions of entries.
    for (std::size_t i = 0; i < n; ++i) entries.push_back(plan_entry());
    return entries;
}

std::vector<std::string> ValueDecoder::strings() {
    const std::size_t n = count();
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < n; ++i) texts.push_back(string());
    return texts;
}

void ValueDecoder::finish() const {
    if (in_.remaining() != 0) {
        throw DecodeFailure("junk data left in buffer after lifting (count: " + std::to_string(in_.remaining()) + ")");
    }
}

}  // namespace kelvo::ffi
