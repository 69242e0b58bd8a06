// JSON::parse on nlohmann-json's SAX reader, which keeps its own state off the
// call stack; values are built bottom-up here with an explicit stack as well.

#include "KelvoMCP/json.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kelvo::mcp {
namespace {

class Builder {
public:
    using number_integer_t = std::int64_t;
    using number_unsigned_t = std::uint64_t;
    using number_float_t = double;
    using string_t = std::string;
    using binary_t = nlohmann::json::binary_t;

    bool null() { return add(JSON()); }
    bool boolean(bool value) { return add(JSON(value)); }
    bool number_integer(number_integer_t value) { return add(whole(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(whole(value)); }
    // A number beyond the range of a double is refused rather than held as an
    // infinity that no writer could put back. Nlohmann hands integers too
    // long for 64 bits over as floats, with their text.
    bool number_float(number_float_t value, const string_t& text) {
        if (!std::isfinite(value)) return false;
        if (auto exact = JSON::wholeNumber(text)) return add(std::move(*exact));
        return add(JSON(value));
    }
    bool string(string_t& value) { return add(JSON(std::move(value))); }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(true); }
    bool key(string_t& key) {
        frames_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<JSON> result() { return std::move(result_); }

private:
    // An integer that the writer would not put back digit for digit (from
    // 9.007e15 on it writes the float form, and beyond 2^53 a double loses
    // digits) keeps its digits, so it goes back as sent: a JSON-RPC id above all.
    template <std::integral T>
    static JSON whole(T value) {
        const JSON nearest = JSON::fromInteger(value);
        if (std::fabs(*nearest.number()) < kExactLimit) return nearest;
        return *JSON::wholeNumber(std::to_string(value));
    }
    static constexpr double kExactLimit = 9.007e15;

    struct Frame {
        bool isObject;
        JSON::Array elements;
        JSON::Object members;
        std::string key;
    };

    bool open(bool isObject) {
        if (frames_.size() >= static_cast<std::size_t>(JSON::kMaxDepth)) return false;
        frames_.push_back(Frame{isObject, {}, {}, {}});
        return true;
    }

    bool close() {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        return add(frame.isObject ? JSON(std::move(frame.members)) : JSON(std::move(frame.elements)));
    }

    bool add(JSON value) {
        if (frames_.empty()) {
            result_ = std::move(value);
            return true;
        }
        Frame& top = frames_.back();
        if (top.isObject) {
            top.members.insert_or_assign(std::move(top.key), std::move(value));
        } else {
            top.elements.push_back(std::move(value));
        }
        return true;
    }

    std::vector<Frame> frames_;
    std::optional<JSON> result_;
};

}  // namespace

std::optional<JSON> JSON::parse(std::string_view bytes) {
    Builder builder;
    try {
        if (!nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder)) return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return builder.result();
}

}  // namespace kelvo::mcp
