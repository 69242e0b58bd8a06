// The on-device model's chat sessions: the schema builder, the answer of this
// platform (none), and the scripted fake the assistant's tests drive.
#include <gtest/gtest.h>

#include "platform/fakes/scripted_language_model.h"
#include "platform/unavailable_language_model.h"

namespace kelvo::platform {
namespace {

using Type = DynamicGenerationSchema::Type;
using Kind = LanguageModelError::Kind;

// Gives every schema built here a valid name, so a refusal can come only from the properties
// passed in.
DynamicGenerationSchema schema(std::vector<DynamicGenerationSchema::Property> properties) {
    return DynamicGenerationSchema{.name = "map_folder_args", .properties = std::move(properties)};
}

TEST(LanguageModel, BuildsOnlySchemasTheModelCanFill) {
    EXPECT_TRUE(buildGenerationSchema(schema({{.name = "path", .type = Type::text, .optional = false},
                                              {.name = "kind", .type = Type::choice, .choices = {"a", "b"},
                                               .choiceName = "map_folder_kind"}})));
    // No properties is valid too: the builder's loop then has nothing to reject.
    EXPECT_TRUE(buildGenerationSchema(schema({})));
    // One entry for each cause of refusal: no schema name, a repeated property, an unnamed
    // property, a choice without options, a choice without its own name. The two `path` properties
    // differ in type, so the name alone makes a duplicate.
    const std::vector<DynamicGenerationSchema> broken{
        DynamicGenerationSchema{.name = ""},
        schema({{.name = "path"}, {.name = "path", .type = Type::integer}}),
        schema({{.name = ""}}),
        schema({{.name = "kind", .type = Type::choice, .choiceName = "map_folder_kind"}}),
        schema({{.name = "kind", .type = Type::choice, .choices = {"a"}}}),
    };
    for (const auto& root : broken) EXPECT_FALSE(buildGenerationSchema(root)) << root.name;
}

TEST(LanguageModel, ThisPlatformHasNoneAndSaysTheDeviceIsNotEligible) {
    UnavailableLanguageModel model;
    EXPECT_TRUE(model.systemSupportsModel());
    EXPECT_EQ(model.availability(), LanguageModelAvailability::notOnThisSystem);
    // The session is a temporary that is gone after this statement; the answer stays readable
    // because it holds its own text.
    auto answer = model.makeChatSession("Be brief.", {})->respond("Hello", {});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, Kind::unavailable);
}

TEST(LanguageModel, ScriptedSessionsCallToolsAndRecordWhatTheyGot) {
    ScriptedLanguageModel model;
    // Each `respond` uses up the next entry, so the three prompts below must keep this order. The
    // second entry's answer is not given, because its tool fails first and ends the turn.
    model.script({
        {.calls = {{"kelvo_status", "{}"}, {"refused", "{\"x\":1}"}}, .answer = "Plenty of space."},
        {.calls = {{"broken", "{}"}}, .answer = "never"},
        {.answer = std::unexpected(LanguageModelError{.kind = Kind::exceededContextWindowSize, .message = "too long"})},
    });
    std::vector<std::string> arguments;
    // `output` is copied into each tool, but `arguments` is held by reference and must outlive the
    // tools. The schema can be dereferenced unchecked since its name ends in "_args" and so is not
    // empty.
    auto tool = [&](std::string name, std::expected<std::string, LanguageModelError> output) {
        return LanguageModelTool{.name = name,
                                 .description = "Does " + name,
                                 .parameters = *buildGenerationSchema(DynamicGenerationSchema{.name = name + "_args"}),
                                 .call = [&arguments, output](std::string_view json) {
                                     arguments.emplace_back(json);
                                     return output;
                                 }};
    };
    std::vector<LanguageModelTool> tools;
    tools.push_back(tool("kelvo_status", "free: 12.5\n"));
    // A refusal is ordinary output text, so that turn still reaches its answer; `broken` returns
    // an error instead.
    tools.push_back(tool("refused", "Error: No."));
    tools.push_back(tool("broken", std::unexpected(LanguageModelError{.kind = Kind::toolCallFailed, .message = "disk on fire"})));
    auto session = model.makeChatSession("Be brief.", std::move(tools));

    EXPECT_EQ(session->respond("How much space?", {}), "Plenty of space.");
    auto failed = session->respond("Again", {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "disk on fire");
    // No tool runs in this turn: the error is the scripted answer itself, and the session still
    // responds after the failed turn before it.
    EXPECT_EQ(session->respond("And now?", {}).error().kind, Kind::exceededContextWindowSize);

    EXPECT_EQ(arguments, (std::vector<std::string>{"{}", "{\"x\":1}", "{}"}));
    auto sessions = model.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].instructions, "Be brief.");
    EXPECT_EQ(sessions[0].toolNames, (std::vector<std::string>{"kelvo_status", "refused", "broken"}));
    ASSERT_EQ(sessions[0].exchanges.size(), 3u);
    EXPECT_EQ(sessions[0].exchanges[0].prompt, "How much space?");
    EXPECT_EQ(sessions[0].exchanges[0].toolOutputs, (std::vector<std::string>{"free: 12.5\n", "Error: No."}));
    // The failing tool's message is recorded as an output with "Error: " in front, although
    // `respond` returned it as an error.
    EXPECT_EQ(sessions[0].exchanges[1].toolOutputs, (std::vector<std::string>{"Error: disk on fire"}));
}

}  // namespace
}  // namespace kelvo::platform
