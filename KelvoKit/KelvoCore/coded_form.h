#pragma once
// Coded forms: the library's records as JSON objects whose keys are the field
// names, written in field order. Dates are numbers (seconds since 1970),
// UUIDs upper-case text, optional fields left out when absent. Reading needs
// every non-optional key with a value of the right kind; nothing is defaulted.

#include <expected>

#include <nlohmann/json.hpp>

#include "KelvoKit/KelvoCore/coding_error.h"

namespace kelvo::kit {

using CodedForm = nlohmann::ordered_json;

// Reads a T from its coded form. Each record declares its specialisation
// beside its `encode` overload.
template <class T>
std::expected<T, CodingError> decode(const CodedForm& form);

}  // namespace kelvo::kit
