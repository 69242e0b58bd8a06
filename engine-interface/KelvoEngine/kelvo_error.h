#pragma once
// The engine interface's error for engine failures: one case, Failed, with the
// message the person reads, in the engine's own wording. Equal when the
// messages are equal.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "engine-interface/KelvoEngine/record_hash.h"
#include "engine/base/hash_mix.h"

namespace kelvo::client {

struct KelvoError {
    std::string message;

    static KelvoError Failed(std::string message) { return {std::move(message)}; }

    // The full rendering: KelvoEngine.KelvoError.Failed(message: "...") with
    // quotation marks and backslashes in the message escaped.
    std::string errorDescription() const;

    bool operator==(const KelvoError&) const = default;
};

// The plain rendering: Failed(message: "...").
std::ostream& operator<<(std::ostream& out, const KelvoError& error);

}  // namespace kelvo::client

template <>
struct std::hash<kelvo::client::KelvoError> {
    // Covers the case and the message.
    std::size_t operator()(const kelvo::client::KelvoError& error) const {
        std::size_t seed = 0;
        kelvo::hash_mix(seed, std::size_t{1});  // the case Failed
        kelvo::client::hash_value(seed, error.message);
        return seed;
    }
};
