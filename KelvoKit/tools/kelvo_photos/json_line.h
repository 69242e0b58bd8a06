#pragma once
// The harness's JSON documents, one a line. A byte that is not UTF-8 (in a
// file name, or a system message naming one) shows as U+FFFD instead of
// failing the command after part of the document was written. The library's
// folder goes in with json_path::put: its text, and its exact bytes beside it
// ("library_bytes") when it is not UTF-8.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/json_path.h"

namespace kelvo::photos_tool {

template <typename Json>
std::string json_line(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelvo::photos_tool
