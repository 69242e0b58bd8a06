/*
 * Checks how CLIEvent reduces one JSON line to five optional values: text, final answer, tool,
 * session and error. A table pairs each line with the values it should give, and a second test
 * covers JSON that is not an object and the set of known tool names.
 */
#include "KelvoMCP/cli_event.h"

#include <gtest/gtest.h>

namespace kelvo::mcp {
namespace {

// The default initializers let a table row name just the values it expects. The rest stay empty
// and are compared too, so a row also proves that nothing extra was reported.
struct Expected {
    std::optional<std::string> text = {}, final = {}, tool = {}, session = {}, error = {};
};

// Line shapes as agent command-line tools print them.
TEST(CLIEventTest, ReducesRecordedLineShapes) {
    // The rows that give less than they seem to hold mark the rules. "Bash" and "Scan_Junk" report
    // no tool, so names must be known and match in case, while the "mcp__KELVO__" prefix is
    // accepted and kept. A "user" message gives no text but a "system" one does. An item with text
    // wins over a part, and a session_id that is not a string gives way to sessionID.
    const struct {
        const char* line;
        Expected expected;
    } cases[] = {
        {R"({"type":"result","subtype":"success","result":"All clean.","session_id":"s-1"})",
         {.final = "All clean.", .session = "s-1"}},
        {R"({"type":"Result","response":"Done"})", {.final = "Done"}},
        {R"({"type":"item.completed","item":{"id":"i","type":"agent_message","text":"Freed 2 GB."}})",
         {.final = "Freed 2 GB."}},
        {R"({"type":"item.completed","item":{"type":"reasoning","text":"thinking"}})", {.text = "thinking"}},
        {R"({"type":"message","role":"assistant","content":"Hello"})", {.text = "Hello"}},
        {R"({"type":"message","role":"user","content":"Hello"})", {}},
        {R"({"type":"message","role":"system","content":"Hello"})", {.text = "Hello"}},
        {R"({"type":"init","role":"system","content":"Hello"})", {}},
        {R"({"type":"text","part":{"type":"text","text":"Part text"},"sessionID":"ses_9"})",
         {.text = "Part text", .session = "ses_9"}},
        {R"({"type":"content_block_delta","delta":"streamed"})", {.text = "streamed"}},
        {R"({"type":"tool_use","tool_name":"scan_junk","session_id":"s"})", {.tool = "scan_junk", .session = "s"}},
        {R"({"type":"tool_use","name":"mcp__KELVO__kelvo_status"})", {.tool = "mcp__KELVO__kelvo_status"}},
        {R"({"type":"tool_use","tool_name":"Bash","session_id":"s"})", {.session = "s"}},
        {R"({"type":"tool_use","tool_name":"Scan_Junk"})", {}},
        {R"({"type":"item.started","item":{"type":"mcp_tool_call","tool":"read_plan"}})", {.tool = "read_plan"}},
        {R"({"type":"tool_result","content":"x"})", {}},
        {R"({"type":"error","message":"Rate limited"})", {.error = "Rate limited"}},
        {R"({"type":"tool_error","error":{"message":"denied"},"tool_name":"scan_junk"})", {.error = "denied"}},
        {R"({"type":"session.error","error":{"data":{"message":"inner"}}})", {.error = "inner"}},
        {R"({"type":"failed","item":{"type":"error"},"error":"plain"})", {.error = "plain"}},
        {R"({"type":"error","error":{"code":5}})", {}},
        {R"({"type":"x","item":{"type":"text","text":"from item"},"part":{"type":"text","text":"from part"}})",
         {.text = "from item"}},
        {R"({"type":"x","item":"just text","content":"line content"})", {.text = "line content"}},
        {R"({"session_id":7,"sessionID":"ses_text","text":"t"})", {.text = "t", .session = "ses_text"}},
        {R"({"thread_id":"th","type":"thread.started"})", {.session = "th"}},
    };
    for (const auto& c : cases) {
        // Each line in the table must be valid JSON, since the parse result is dereferenced
        // without a check.
        const CLIEvent event(*JSON::parse(c.line));
        EXPECT_EQ(event.text, c.expected.text) << c.line;
        EXPECT_EQ(event.final, c.expected.final) << c.line;
        EXPECT_EQ(event.tool, c.expected.tool) << c.line;
        EXPECT_EQ(event.session, c.expected.session) << c.line;
        EXPECT_EQ(event.error, c.expected.error) << c.line;
    }
}

TEST(CLIEventTest, ValuesThatAreNotObjectsGiveNothing) {
    for (const JSON& value : {JSON::list({1}), JSON("text"), JSON(3), JSON()}) {
        const CLIEvent event(value);
        // This tests presence, not content, so a value set to an empty string would fail here as
        // well.
        EXPECT_FALSE(event.text || event.final || event.tool || event.session || event.error);
    }
    // Pins the size of the tool set, so adding or removing a known tool means changing this number
    // too.
    EXPECT_EQ(CLIEvent::kelvoTools().size(), 15u);
    EXPECT_FALSE(CLIEvent::kelvoTools().contains("restore_batch"));
}

}  // namespace
}  // namespace kelvo::mcp
