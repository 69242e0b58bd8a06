#pragma once
// Reading a MonthKey out of a keyed container that sits inside another coded
// form (DeckKind's "month" case). Internal to KelvoCore.

#include "KelvoKit/KelvoCore/coded_reader.h"
#include "KelvoKit/KelvoCore/month_key.h"

namespace kelvo::kit {

// "year" and "month" as integers; the month's range is not checked.
MonthKey readMonthKey(const CodedReader& in);

}  // namespace kelvo::kit
