/*
 * Builds a file name from a given stem and the checked extension of an untrusted name:
 * "a/IMG.tar.gz" adds ".gz", while "IMG.j-g" adds nothing.
 */
#include "KelvoKit/KelvoPhotos/still_file_name.h"

#include <algorithm>

namespace kelvo::kit::photos {

namespace {

// Fixed ranges, because std::isalnum depends on the locale and is undefined for negative char
// values.
bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string stillFileName(std::string_view stem, std::string_view originalFilename) {
    const auto slash = originalFilename.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? originalFilename : originalFilename.substr(slash + 1);
    const auto dot = last.find_last_of('.');
    std::string name(stem);
    // A name that only starts with a dot (".jpg") has no extension.
    if (dot == std::string_view::npos || dot == 0) return name;
    const std::string_view extension = last.substr(dot + 1);
    // all_of is true for an empty range, so "photo." needs the empty check to avoid a trailing
    // dot.
    if (extension.empty() || !std::all_of(extension.begin(), extension.end(), isAsciiAlnum)) return name;
    name += '.';
    name += extension;
    return name;
}

}  // namespace kelvo::kit::photos
