#pragma once
// A failed SQLite call: SQLite's own result code (extended where SQLite gives
// one) and its message.

#include <string>

namespace kelvo::platform {

struct SqliteError {
    int code = 0;
    std::string message;
};

}  // namespace kelvo::platform
