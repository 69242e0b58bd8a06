#pragma once
// A byte count as a short text, file style: decimal units (1 KB = 1,000
// bytes) from KB to TB only, so a few bytes read in KB and petabytes in TB;
// zero and negative counts read "0 KB". The number follows the current
// locale's digits and separators.

#include <cstdint>
#include <string>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API ByteText {
    static std::string format(std::int64_t bytes);
};

}  // namespace kelvo::kit
