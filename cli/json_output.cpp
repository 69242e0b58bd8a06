/*
 * Serializes a document to a stream, replacing invalid UTF-8 rather than throwing.
 */
#include "cli/json_output.h"

namespace kelvo::cli {

void write_json(std::ostream& out, const Json& document) {
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace kelvo::cli
