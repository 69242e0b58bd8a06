/*
 * Tests the on-device interpreter against a scripted system model, with no real model involved. A
 * test sets the availability or the answer on the shared model, calls the interpreter, then checks
 * the intent or error that comes back and, where it matters, the recorded exchanges. The last test
 * skips sessions and feeds raw field values straight to the mapping. Each test builds its own
 * model, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KelvoIntent/generated_intent.h"
#include "KelvoIntent/on_device_intent_generator.h"
#include "KelvoIntent/on_device_intent_model.h"
#include "platform/unavailable_language_model.h"

namespace kelvo::intent {
namespace {

using platform::GeneratedContent;
using platform::LanguageModelAvailability;

// A system model whose availability and answers the test controls, and
// which records what each session was given.
class ScriptedModel final : public platform::SystemLanguageModel {
public:
    // The field order matters: a session fills this by position when it records an exchange.
    struct Exchange {
        std::string instructions;
        std::string prompt;
        bool includeSchemaInPrompt = false;
        platform::GenerationOptions options;
        int session = 0;
    };

    bool systemSupportsModel() const override { return recent; }
    LanguageModelAvailability availability() const override { return state; }
    // Session numbers start at 1, since the counter rises before it is passed on. Each session
    // keeps a reference to this model, so the model must outlive it.
    std::unique_ptr<platform::LanguageModelSession> makeSession(std::string_view instructions) const override {
        return std::make_unique<Session>(*this, std::string(instructions), ++sessions);
    }
    // Chats are not scripted here; the call is handed to the unavailable model.
    std::unique_ptr<platform::LanguageModelChatSession> makeChatSession(
        std::string_view instructions, std::vector<platform::LanguageModelTool> tools) const override {
        return platform::UnavailableLanguageModel().makeChatSession(instructions, std::move(tools));
    }

    bool recent = true;
    LanguageModelAvailability state = LanguageModelAvailability::available;
    // Every session returns a copy of this, so it must be set before a call that is meant to reach
    // the model. Left alone, it holds an empty record rather than an error.
    std::expected<GeneratedContent, std::string> answer;
    // Mutable because sessions are made through const methods and see the model as const, yet both
    // must leave a trace.
    mutable int sessions = 0;
    mutable std::vector<Exchange> exchanges;

private:
    class Session final : public platform::LanguageModelSession {
    public:
        Session(const ScriptedModel& model, std::string instructions, int id)
            : model_(model), instructions_(std::move(instructions)), id_(id) {}
        std::expected<GeneratedContent, std::string> respond(std::string_view prompt, const platform::GenerationSchema&,
                                                             bool include, const platform::GenerationOptions& options) override {
            // An EXPECT and not an ASSERT, because ASSERT needs a function that returns void. A
            // second call on the same session therefore fails the test but still gets its answer.
            EXPECT_EQ(++uses_, 1) << "a session is used for one exchange only";
            // The prompt is copied into a string, since the view may not outlive the call while
            // the record is read after it.
            model_.exchanges.push_back({instructions_, std::string(prompt), include, options, id_});
            return model_.answer;
        }

    private:
        const ScriptedModel& model_;
        std::string instructions_;
        int id_;
        int uses_ = 0;
    };
};

// A well-formed record with only the action chosen; tests that need a bad one turn it into content
// and then damage that.
GeneratedIntent generated(std::string action) {
    GeneratedIntent g;
    g.action = std::move(action);
    g.page = "none";
    g.target = "none";
    g.confidence = 0.7;
    return g;
}

TEST(OnDeviceIntentModel, UnavailableReasons) {
    auto model = std::make_shared<ScriptedModel>();
    // Built once, while the loop below changes the model under it, so an availability remembered
    // from construction would fail.
    const OnDeviceIntentModel interpreter(model);
    struct Case {
        bool recent;
        LanguageModelAvailability state;
        std::optional<std::string> reason;
    };
    using enum LanguageModelAvailability;
    // The first row has an old system whose state still says available: the system check must win.
    // Only the second row expects no reason.
    const Case cases[] = {
        {false, available, "The on-device model needs a newer system."},
        {true, available, std::nullopt},
        {true, notOnThisSystem, "The on-device model isn't available on this system."},
        {true, deviceNotEligible, "This computer can't run the on-device model."},
        {true, appleIntelligenceNotEnabled, "The on-device model is turned off."},
        {true, modelNotReady, "The on-device model is still downloading."},
        {true, otherReason, "The on-device model isn't available."},
    };
    for (const Case& c : cases) {
        model->recent = c.recent;
        model->state = c.state;
        EXPECT_EQ(interpreter.unavailableReason(), c.reason);
        EXPECT_EQ(interpreter.isAvailable(), !c.reason);
        if (c.reason) {
            // Asked only when there is a reason, because error() needs a failed result and an
            // available model could answer.
            EXPECT_EQ(interpreter.interpret("scan").error(), *c.reason);
        }
    }
    // Six rows called the interpreter while unavailable, and none may have opened a session: the
    // refusal comes before any work on the model.
    EXPECT_EQ(model->sessions, 0);

    // With no model passed in, the interpreter uses its default, which this test expects to be
    // unavailable where it runs.
    const OnDeviceIntentModel here;
    EXPECT_FALSE(here.isAvailable());
    EXPECT_EQ(here.unavailableReason(), "The on-device model isn't available on this system.");
}

TEST(OnDeviceIntentModel, InstructionsSchemaAndPrompt) {
    const std::string& instructions = OnDeviceIntentGenerator::instructions();
    // The size pins the wording to the byte. Three line breaks and an ending in "request." mean
    // four lines with no break after the last.
    EXPECT_EQ(instructions.size(), 438u);
    EXPECT_EQ(std::count(instructions.begin(), instructions.end(), '\n'), 3);
    EXPECT_TRUE(instructions.ends_with("classify the request."));

    const platform::GenerationSchema& schema = GeneratedIntent::generationSchema();
    EXPECT_EQ(schema.description, "What the person wants Kelvo, a Mac cleaning and security app, to do");
    std::vector<std::string> names;
    for (const auto& p : schema.properties) names.push_back(p.name);
    // The order is part of the contract: the checks below, and the damaged record in a later test,
    // reach properties by index, with gigabytes at 3 and confidence at 6.
    EXPECT_EQ(names, (std::vector<std::string>{"action", "page", "target", "gigabytes", "appName", "finding", "confidence"}));
    EXPECT_EQ(schema.properties[0].anyOf.size(), 12u);
    EXPECT_EQ(schema.properties[1].anyOf, pageValues());
    EXPECT_EQ(pageValues().size(), 11u);
    // Spot checks at fixed positions catch a reordered list that the size alone would let through.
    EXPECT_EQ(pageValues()[5], "largeFiles");
    EXPECT_EQ(targetValues().size(), 23u);
    EXPECT_EQ(targetValues()[6], "ai_models");
    EXPECT_EQ(targetValues().back(), "xcode_device_support");
    EXPECT_EQ(schema.properties[3].range, (std::pair{0.0, 4000.0}));
    EXPECT_EQ(schema.properties[6].range, (std::pair{0.0, 1.0}));
    EXPECT_EQ(schema.properties[3].description,
              "For free_space: how many gigabytes to free (500 MB is 0.5); 0 if no amount was said");
    EXPECT_TRUE(schema.properties[4].anyOf.empty());

    auto model = std::make_shared<ScriptedModel>();
    model->answer = generated("clean").generatedContent();
    const OnDeviceIntentModel interpreter(model);
    std::string request;
    // Alternates one-byte and two-byte characters, 600 characters in 900 bytes, so a limit counted
    // in bytes gives a different cut from one counted in characters.
    for (int i = 0; i < 600; ++i) request += i % 2 ? "é" : "a";
    const auto first = interpreter.interpret(request);
    ASSERT_TRUE(first.has_value());
    // The intent keeps the whole request; only the prompt is shortened.
    EXPECT_EQ(first->utterance, request);
    EXPECT_EQ(first->source, IntentSource::onDevice);
    ASSERT_TRUE(interpreter.interpret("scan").has_value());

    ASSERT_EQ(model->exchanges.size(), 2u);
    const auto& exchange = model->exchanges[0];
    EXPECT_EQ(exchange.instructions, instructions);
    // 500 characters are sent: 250 pairs of "a" and "é" at 3 bytes a pair, or 750 bytes after the
    // prefix.
    EXPECT_EQ(exchange.prompt, "Request: " + request.substr(0, 250 * 3));
    EXPECT_TRUE(exchange.includeSchemaInPrompt);
    EXPECT_EQ(exchange.options.sampling, platform::GenerationOptions::Sampling::greedy);
    EXPECT_FALSE(exchange.options.temperature.has_value());
    EXPECT_FALSE(exchange.options.maximumResponseTokens.has_value());
    EXPECT_EQ(model->exchanges[1].prompt, "Request: scan");
    // The second request must not see the first, so each gets a session of its own.
    EXPECT_NE(model->exchanges[0].session, model->exchanges[1].session);
}

TEST(OnDeviceIntentModel, PlatformErrorsAndBadRecordsPassThrough) {
    auto model = std::make_shared<ScriptedModel>();
    const OnDeviceIntentModel interpreter(model);
    model->answer = std::unexpected("guardrail violation");
    EXPECT_EQ(interpreter.interpret("x").error(), "guardrail violation");
    GeneratedContent wrong = generated("scan").generatedContent();
    // Puts text where confidence holds a number. The whole record is then refused, with an error
    // naming the property, instead of being read in part.
    wrong.properties[6].second = std::string("high");
    model->answer = wrong;
    EXPECT_EQ(interpreter.interpret("x").error(), "property \"confidence\" has the wrong type");
    GeneratedContent repeated = generated("scan").generatedContent();
    // The record now holds "scan" first and "restore" last under the same name; the later value
    // wins.
    repeated.properties.emplace_back("action", std::string("restore"));
    model->answer = repeated;
    EXPECT_EQ(interpreter.interpret("x")->action, IntentAction::restore);
}

TEST(OnDeviceIntentModel, Mapping) {
    // Fixes the arguments that no case varies, and defaults the app name and confidence, so each
    // line below shows just what it tests.
    auto map = [](const std::string& action, const std::string& page, const std::string& target, double gigabytes,
                  const std::string& app = "", double confidence = 0.3) {
        return OnDeviceIntentModel::intent(action, page, target, gigabytes, app, "", confidence, "u");
    };
    // Action names match by exact case, so "Scan" is unknown although "scan" is an action.
    EXPECT_EQ(map("Scan", "none", "none", 0).action, IntentAction::unknown);
    EXPECT_EQ(map("security_check", "none", "none", 0).action, IntentAction::securityCheck);
    EXPECT_EQ(map("show_page", "none", "none", 0).action, IntentAction::showPage);
    EXPECT_EQ(map("clean", "none", "user_caches", 0).target, CleanTarget::category("user_caches"));
    EXPECT_EQ(map("clean", "none", "group_xcode", 0).target, CleanTarget::group(IntentGroup::xcode));
    // "none" and a name outside the known targets both end as no target, not as an error.
    EXPECT_EQ(map("clean", "none", "none", 0).target, std::nullopt);
    EXPECT_EQ(map("clean", "none", "custom_x", 0).target, std::nullopt);
    EXPECT_EQ(map("show_page", "largeFiles", "none", 0).page, IntentPage::largeFiles);
    EXPECT_EQ(map("show_page", "none", "none", 0).page, std::nullopt);
    // Zero, negative and not-a-number all mean that no amount was given. NaN needs its own case
    // because it fails every comparison, so a test for "zero or less" would let it through.
    EXPECT_EQ(map("free_space", "none", "none", 0).gigabytes, std::nullopt);
    EXPECT_EQ(map("free_space", "none", "none", -1).gigabytes, std::nullopt);
    EXPECT_EQ(map("free_space", "none", "none", std::nan("")).gigabytes, std::nullopt);
    EXPECT_EQ(map("free_space", "none", "none", 0.5).gigabytes, 0.5);
    EXPECT_EQ(map("free_space", "none", "none", 4000).gigabytes, 4000.0);
    // "none" in other cases, an empty name and bare spaces all count as no app.
    for (const char* none : {"None", "NONE", "", "   "}) EXPECT_EQ(map("uninstall", "none", "none", 0, none).appName, std::nullopt);
    // A long name is held to 80 characters: 79 of its own and the ellipsis.
    EXPECT_EQ(map("uninstall", "none", "none", 0, std::string(90, 'z')).appName, std::string(79, 'z') + "…");
    EXPECT_EQ(map("uninstall", "none", "none", 0, " Zoom ").appName, "Zoom");
    const Intent refused = map("refuse", "none", "none", 0);
    EXPECT_EQ(refused.action, IntentAction::refuse);
    // A refusal chosen by the model carries no reason of its own, so callers must cope with the
    // action alone.
    EXPECT_EQ(refused.refusal, std::nullopt);
    EXPECT_DOUBLE_EQ(refused.confidence, 0.3);
    // The mapping does not clamp: 1.7 passes through although the schema's range ends at 1.
    EXPECT_DOUBLE_EQ(map("scan", "none", "none", 0, "", 1.7).confidence, 1.7);
}

}  // namespace
}  // namespace kelvo::intent
