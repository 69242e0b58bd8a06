/*
 * Connects UUID to libuuid, whose C functions fill, read and print the 16 raw bytes.
 */
#include "KelvoKit/KelvoCore/uuid.h"

#include <uuid/uuid.h>

namespace kelvo::kit {

namespace {
constexpr std::size_t kTextLength = 36;
}

UUID UUID::random() {
    Bytes bytes{};
    uuid_generate_random(bytes.data());
    return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    // uuid_parse reads up to a terminating null, which a string_view need not have.
    const std::string terminated(text);
    Bytes bytes{};
    if (uuid_parse(terminated.c_str(), bytes.data()) != 0) return std::nullopt;
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    // The extra character holds the terminator that libuuid writes.
    char text[kTextLength + 1];
    uuid_unparse_upper(bytes_.data(), text);
    return std::string(text, kTextLength);
}

}  // namespace kelvo::kit
