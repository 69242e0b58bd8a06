#pragma once
// The person's judgement of one asset.

#include <array>
#include <optional>
#include <string_view>

#include "KelvoKit/KelvoCore/export.h"
#include "engine/base/enum_names.h"

namespace kelvo::kit {

enum class Decision { keep, delete_, unsure };

namespace decision {
inline constexpr std::array<Decision, 3> allCases{Decision::keep, Decision::delete_, Decision::unsure};
inline constexpr EnumNames<Decision, 3> names{
    {{Decision::keep, "keep"}, {Decision::delete_, "delete"}, {Decision::unsure, "unsure"}}};
// "keep", "delete" or "unsure": the case's text, coded form and column value.
KELVOKIT_API std::string_view rawValue(Decision decision);
// The case whose text is `text` exactly; none for any other text.
KELVOKIT_API std::optional<Decision> fromRawValue(std::string_view text);
}  // namespace decision

}  // namespace kelvo::kit
