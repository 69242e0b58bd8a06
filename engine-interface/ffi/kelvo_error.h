#pragma once
// The engine interface's one error: the case Failed with the message the
// person reads. Engine failures keep their own wording; nothing is added.

#include <string>

namespace kelvo::ffi {

struct KelvoError {
    std::string message;

    static KelvoError failed(std::string message) { return {std::move(message)}; }
    bool operator==(const KelvoError&) const = default;
};

}  // namespace kelvo::ffi
