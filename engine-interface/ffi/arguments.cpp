/*
 * Decodes the raw arguments of an engine call into C++ values. Each function does its decoding
 * inside named(), which catches a DecodeFailure and throws an ArgumentFailure carrying the
 * argument's name instead; other exceptions pass through unchanged.
 */
#include "engine-interface/ffi/arguments.h"

#include "engine-interface/ffi/value_decoder.h"

namespace kelvo::ffi {

namespace {

template <typename F>
auto named(std::string_view name, F&& decode) {
    try {
        return decode();
    } catch (const DecodeFailure& failure) {
        throw ArgumentFailure(name, failure.what());
    }
}

}  // namespace

// Name "dir" with reason "bad" gives: Failed to convert arg 'dir': bad.
ArgumentFailure::ArgumentFailure(std::string_view name, std::string_view reason)
    : std::runtime_error("Failed to convert arg '" + std::string(name) + "': " + std::string(reason)) {}

std::string text_arg(std::string_view name, const OwnedBuffer& buffer) {
    return named(name, [&] { return utf8_text(buffer.bytes()); });
}

bool flag_arg(std::string_view name, std::int8_t value) {
    return named(name, [&] { return flag_from(value); });
}

std::vector<PlanEntry> plan_entries_arg(std::string_view name, const OwnedBuffer& buffer) {
    return named(name, [&] {
        ValueDecoder in(buffer.bytes());
        auto entries = in.plan_entries();
        // Stays inside the lambda so that a DecodeFailure from finish() is named too.
        in.finish();
        return entries;
    });
}

std::vector<std::string> strings_arg(std::string_view name, const OwnedBuffer& buffer) {
    return named(name, [&] {
        ValueDecoder in(buffer.bytes());
        auto texts = in.strings();
        in.finish();
        return texts;
    });
}

}  // namespace kelvo::ffi
