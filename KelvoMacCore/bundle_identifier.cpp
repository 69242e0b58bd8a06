/*
 * Tests an identifier by plain substring search, so ".." is refused anywhere in it, even inside
 * "a..b".
 */
#include "KelvoMacCore/bundle_identifier.h"

namespace kelvo::maccore {

bool isUsableInPaths(std::string_view identifier) {
    if (identifier.empty() || identifier == ".") return false;
    if (identifier.find('/') != std::string_view::npos) return false;
    if (identifier.find('\0') != std::string_view::npos) return false;
    return identifier.find("..") == std::string_view::npos;
}

}  // namespace kelvo::maccore
