#pragma once
// How long ago a chat changed, in words: the largest whole unit (years,
// months, weeks, days, hours, minutes, seconds), in the long style with the
// named forms where the language has one ("yesterday", "last week", "now"),
// in the default locale.

#include <QString>

#include <chrono>

namespace kelvo::app {

QString relativeAge(std::chrono::system_clock::time_point then, std::chrono::system_clock::time_point now);

}  // namespace kelvo::app
