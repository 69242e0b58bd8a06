#pragma once
// Why a coded form could not be read: the key path where reading stopped and
// what was wrong there.

#include <string>

namespace kelvo::kit {

struct CodingError {
    std::string codingPath;  // keys from the outside in, joined by "/"; empty at the top
    std::string message;

    friend bool operator==(const CodingError&, const CodingError&) = default;
};

}  // namespace kelvo::kit
