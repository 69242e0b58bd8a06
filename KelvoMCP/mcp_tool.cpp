/*
 * Turns a tool into the JSON entry that clients see: the title appears twice, at the top and among
 * the annotations, openWorldHint is false for every tool, and the handler is left out.
 */
#include "KelvoMCP/mcp_tool.h"

namespace kelvo::mcp {

JSON MCPTool::listing() const {
    return JSON::pairs({
        {"name", JSON(name)},
        {"title", JSON(title)},
        {"description", JSON(description)},
        {"inputSchema", inputSchema},
        {"annotations", JSON::pairs({
                            {"title", JSON(title)},
                            {"readOnlyHint", JSON(readOnly)},
                            {"destructiveHint", JSON(destructive)},
                            {"idempotentHint", JSON(idempotent)},
                            {"openWorldHint", JSON(false)},
                        })},
    });
}

}  // namespace kelvo::mcp
