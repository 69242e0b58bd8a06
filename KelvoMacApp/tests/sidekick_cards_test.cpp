// Intent cards in a chat: each action acts on a pending card only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "KelvoMCP/json.h"
#include "KelvoMCP/tests/chat_fake_server.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using Role = SidekickMessage::Role;
using Status = IntentRequest::Status;
using testing::waitUntil;

class SidekickCards : public ::testing::Test {
protected:
    SidekickCards() {
        std::filesystem::remove(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "sidekick-threads.json");
        model = f.make();
        chat = sidekick().newThread(SidekickProvider::tamri);
    }
    Sidekick& sidekick() { return model->sidekick(); }
    // A card for `decision` in the chat, by its line's id.
    kit::UUID card(const intent::IntentDecision& decision, std::string utterance = "clean my caches") {
        EXPECT_TRUE(sidekick().handle(decision, intent::Intent{}, utterance, chat));
        return sidekick().thread(chat)->messages.back().id;
    }
    const Status& status(const kit::UUID& id) { return sidekick().intentCards().at(id).status; }
    static intent::IntentDecision proposal() {
        intent::IntentProposal p;
        p.summary = "Move caches to the Trash";
        return intent::IntentDecision::confirm(p);
    }

    testing::ModelFixture f;
    std::unique_ptr<AppModel> model;
    kit::UUID chat = kit::UUID::random();
};

TEST_F(SidekickCards, ConfirmActsOnceAndAChangedOutcomeHandsTheNewDecisionToTheChat) {
    auto id = card(proposal());
    sidekick().confirmCard(id);
    sidekick().confirmCard(id);  // working or already ended: nothing
    sidekick().cancelCard(id);   // nor does cancelling a card that is no longer pending
    // The proposal's intent no longer leads anywhere: things changed, and nothing is left to do.
    ASSERT_TRUE(waitUntil([&] { return status(id) != Status::working(); }));
    EXPECT_EQ(status(id), Status::stopped("Things changed since this was made."));
    const auto& lines = sidekick().thread(chat)->messages;
    EXPECT_EQ(lines.back().role, Role::step);
    EXPECT_EQ(lines.back().text, "Nothing to do now.");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const SidekickMessage& m) { return m.role == Role::step; }), 1);
}

TEST_F(SidekickCards, CancelAndChangeLeaveTheCardCancelled) {
    auto cancelled = card(proposal());
    sidekick().cancelCard(cancelled);
    EXPECT_EQ(status(cancelled), Status::cancelled());
    sidekick().confirmCard(cancelled);
    EXPECT_EQ(status(cancelled), Status::cancelled());

    auto changed = card(proposal(), "free 5 GB please");
    sidekick().changeCard(changed);
    EXPECT_EQ(status(changed), Status::cancelled());
    EXPECT_EQ(sidekick().composerPrefill(), "free 5 GB please");
}

TEST_F(SidekickCards, AClarificationIgnoresConfirm) {
    auto id = card(intent::IntentDecision::clarify("Which app?", {}));
    EXPECT_EQ(sidekick().thread(chat)->messages.back().text, "Which app?");
    sidekick().confirmCard(id);
    EXPECT_EQ(status(id), Status::pending());
}

TEST_F(SidekickCards, AChoiceRunsAsTheAssistantsRunAndAPassThroughAsksWithTheCardsWords) {
    mcp::testing::ChatFakeServer server({mcp::HTTPResponse{.status = 200,
                                                           .headers = {{"Content-Type", "application/json"}},
                                                           .body = R"({"choices":[{"message":{"content":"Sure."}}]})"}});
    f.defaults.values["Kelvo.Sidekick.BaseURL.ollama"] = server.baseURL();
    f.defaults.values["Kelvo.Sidekick.Model.ollama"] = "llama";
    chat = sidekick().newThread(SidekickProvider::ollama);
    auto id = card(intent::IntentDecision::clarify("Which one?", {}), "tidy up");
    intent::IntentChoice choice("Something else", intent::Intent{});  // decided as a pass-through

    sidekick().send("busy", false);  // a run goes: the choice waits
    sidekick().choose(choice, id);
    EXPECT_EQ(status(id), Status::pending());
    ASSERT_TRUE(waitUntil([&] { return !sidekick().workingThread(); }));

    sidekick().choose(choice, id);
    EXPECT_EQ(status(id), Status::answered("Something else"));
    EXPECT_EQ(sidekick().workingThread(), chat);
    ASSERT_TRUE(waitUntil([&] { return !sidekick().workingThread(); }));
    EXPECT_EQ(sidekick().thread(chat)->messages.back().text, "Sure.");
    auto body = mcp::JSON::parse(server.requests().back().body);
    EXPECT_EQ(*body->find({"messages"})->array()->back()["content"]->string(), "tidy up");
}

TEST_F(SidekickCards, ThreadContainingFindsTheFirstChatHoldingTheLine) {
    auto id = card(proposal());
    sidekick().newThread(SidekickProvider::tamri);
    ASSERT_TRUE(sidekick().threadContaining(id));
    EXPECT_EQ(sidekick().threadContaining(id)->id, chat);
    EXPECT_EQ(sidekick().threadContaining(kit::UUID::random()), nullptr);
}

}  // namespace
}  // namespace kelvo::app
