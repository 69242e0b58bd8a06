#include "cli/json_output.h"

#include "engine/base/path_escape.h"

namespace kelvo::cli {

void write_json(std::ostream& out, const Json& document) {
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

Json path_json(std::string_view path) { return path_escape::escaped(path); }

}  // namespace kelvo::cli
