#pragma once
// The one error of the photo store: SQLite's own result code and message.

#include <cstdint>
#include <string>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API SQLiteError {
    std::int32_t code = 0;
    std::string message;

    // "SQLite error <code>: <message>".
    std::string description() const;

    friend bool operator==(const SQLiteError&, const SQLiteError&) = default;
};

}  // namespace kelvo::kit
