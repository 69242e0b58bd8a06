// libFuzzer: HTTPParser.parse never claims more bytes than it was given, and
// taking requests off the front one by one always ends.

#include "KelvoMCP/http_parser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view buffer(reinterpret_cast<const char*>(data), size);
    for (const std::int64_t limit : {std::int64_t{64}, std::int64_t{4'194'304}}) {
        const kelvo::mcp::HTTPParser parser(limit);
        std::string_view rest = buffer;
        while (true) {
            const auto result = parser.parse(rest);
            const auto* parsed = std::get_if<kelvo::mcp::HTTPParsed>(&result);
            if (!parsed) break;
            if (parsed->consumed == 0 || parsed->consumed > rest.size()) std::abort();
            if (static_cast<std::int64_t>(parsed->request.body.size()) > limit) std::abort();
            rest.remove_prefix(parsed->consumed);
        }
    }
    return 0;
}
