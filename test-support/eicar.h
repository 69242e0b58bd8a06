#pragma once
// The EICAR anti-virus test string, put together at run time so that no file
// of the repository reads as the test file to a scanner.

#include <string>

namespace kelvo::testing {

inline std::string eicar_test_string() {
    std::string text = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$";
    text += "EICAR-STANDARD-";
    text += "ANTIVIRUS-TEST-FILE!";
    text += "$H+H*";
    return text;
}

}  // namespace kelvo::testing
