// libFuzzer: JSON.parse never crashes, and every finite value it gives is
// written and read back to an equal value, in both text forms.

#include "KelvoMCP/json.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = kelvo::mcp::JSON::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value || !value->allFinite()) return 0;
    for (const bool pretty : {false, true}) {
        const auto back = kelvo::mcp::JSON::parse(value->data(pretty));
        if (!back || !(*back == *value)) std::abort();
    }
    return 0;
}
