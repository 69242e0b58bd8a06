#pragma once
// Reads the boundary's encoding from a byte range it does not own. A read past
// the end throws ShortRead; what each half makes of that is its own business.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvo::wire {

struct ShortRead {
    std::size_t remaining;  // bytes that were left
    std::size_t needed;     // bytes the read asked for
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}
    explicit ByteReader(std::string_view bytes)
        : ByteReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(big_endian(1)); }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(big_endian(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() { return big_endian(8); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }

    // The next `n` bytes, as a view into the range.
    std::string_view take(std::size_t n) {
        need(n);
        std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

    std::size_t remaining() const { return len_ - pos_; }

private:
    void need(std::size_t n) const {
        if (n > remaining()) throw ShortRead{remaining(), n};
    }
    std::uint64_t big_endian(std::size_t n) {
        need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
        pos_ += n;
        return v;
    }

    const std::uint8_t* data_;
    std::size_t len_;
    std::size_t pos_ = 0;
};

}  // namespace kelvo::wire
