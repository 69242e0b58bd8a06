/*
 * Turns an error into text: code 5 with message "m" reads "SQLite error 5: m".
 */
#include "KelvoKit/KelvoStore/sqlite_error.h"

namespace kelvo::kit {

std::string SQLiteError::description() const {
    return "SQLite error " + std::to_string(code) + ": " + message;
}

}  // namespace kelvo::kit
