#pragma once
// Whether one name lies at or below another in a hierarchy written as
// components joined by a separator: "/" for paths, "." for reverse-domain
// identifiers.

#include <string_view>

namespace kelvo::maccore {

// True when `name` equals `ancestor` or begins with it followed by
// `separator` ("/a/b" is below "/a", "/ab" is not). Comparison is exact.
constexpr bool isSameOrBelow(std::string_view name, std::string_view ancestor, char separator) {
    if (name == ancestor) return true;
    return name.size() > ancestor.size() && name.starts_with(ancestor) && name[ancestor.size()] == separator;
}

}  // namespace kelvo::maccore
