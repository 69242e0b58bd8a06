#pragma once
// Writes values in the boundary's encoding: big-endian integers, lengths and
// counts as signed 32 bits. Both halves of the boundary use it.

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo::wire {

// A length or count above 2,147,483,647, which the encoding cannot carry.
class TooLongToEncode : public std::length_error {
public:
    explicit TooLongToEncode(std::size_t n)
        : std::length_error("a length of " + std::to_string(n) + " is above 2147483647 and cannot be encoded") {}
};

class ByteWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void u32(std::uint32_t v) { big_endian(v); }
    void i32(std::int32_t v) { big_endian(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v) { big_endian(v); }
    void i64(std::int64_t v) { big_endian(static_cast<std::uint64_t>(v)); }
    void flag(bool v) { u8(v ? 1 : 0); }

    // A string length or a sequence count. Throws TooLongToEncode.
    void length(std::size_t n) {
        if (n > static_cast<std::size_t>(INT32_MAX)) throw TooLongToEncode(n);
        i32(static_cast<std::int32_t>(n));
    }
    void string(std::string_view s) {
        length(s.size());
        bytes_.append(s);
    }

    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

private:
    template <typename U>
    void big_endian(U v) {
        for (int shift = (sizeof(U) - 1) * 8; shift >= 0; shift -= 8) u8(static_cast<std::uint8_t>(v >> shift));
    }

    std::string bytes_;
};

}  // namespace kelvo::wire
