#pragma once
// The app's enum name tables use the libraries' one helper: `EnumNames`,
// `enumName` and `enumFromName` from engine/base/enum_names.h, which
// kelvo::app sees as its own.

#include "engine/base/enum_names.h"
