#pragma once
// Numbers written the way the user's locale writes them (digit grouping,
// decimal separator, minus sign), for the formatters.
//
// The locale is the one the environment names for numbers, read as the C
// library reads it: LC_ALL, else LC_NUMERIC, else LANG, the first that is set
// and not empty. No setting, "C" and "POSIX" (with or without a codeset) write
// numbers as US English does, grouping included. The environment is read on
// every call, so a changed setting takes effect at once.
//
// Both functions may run on any thread: each thread keeps its own formatters.

#include <cstdint>
#include <string>

namespace kelvo::maccore {

// `n` with the locale's digit grouping: 1,204 in US English, 1.204 in German.
std::string localeInteger(std::int64_t n);

// `scaled` divided by 10 to the power of `fractionDigits`, written
// with exactly that many fraction digits: {15, 1} is 1.5 in US English and
// 1,5 in German. The division is exact: no binary floating point is involved.
std::string localeDecimal(std::uint64_t scaled, int fractionDigits);

}  // namespace kelvo::maccore
