#pragma once
// A history batch's date as the restore proposal writes it: medium date and
// short time in the current locale and time zone.

#include <cstdint>
#include <string>

namespace kelvo::intent {

std::string restoreDate(std::int64_t secondsSince1970);

}  // namespace kelvo::intent
