#pragma once
// The arguments of an exported call, decoded in order. The first one that
// fails ends the call before the operation runs, with code 2 and the text
// "Failed to convert arg '<name>': <reason>", <name> being the argument's
// engine-side name.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine-interface/ffi/call_buffer.h"
#include "engine-interface/ffi/plan_records.h"

namespace kelvo::ffi {

class ArgumentFailure : public std::runtime_error {
public:
    ArgumentFailure(std::string_view name, std::string_view reason);
};

// A text buffer: raw UTF-8 bytes.
std::string text_arg(std::string_view name, const OwnedBuffer& buffer);
// A flag passed directly: 0 or 1.
bool flag_arg(std::string_view name, std::int8_t value);
// Value buffers.
std::vector<PlanEntry> plan_entries_arg(std::string_view name, const OwnedBuffer& buffer);
std::vector<std::string> strings_arg(std::string_view name, const OwnedBuffer& buffer);

}  // namespace kelvo::ffi
