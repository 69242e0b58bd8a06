// Intent cards: the one state machine the palette and the chat share, then
// the cards in a chat, where each action acts on a pending card only.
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

// A card starts out pending and is moved on by a confirm, a cancel, a change or a choice, first on
// a bare IntentCards and then through Sidekick on a line of a chat. Most tests start from this
// confirmable proposal, while the clarifications stand for cards that ask something. In a chat the
// card and its line share one id, which is how a test finds a card's status again. Outcomes and
// replies arrive on the event loop, so tests wait on the card's status or on the working thread
// before checking them.
intent::IntentDecision cachesProposal() {
    intent::IntentProposal p;
    p.summary = "Move caches to the Trash";
    return intent::IntentDecision::confirm(p);
}

// Makes a fresh model and one chat for each test. card() puts its card in whichever chat the
// `chat` field names, so a test that needs another provider assigns that field first.
class SidekickCards : public ::testing::Test {
protected:
    SidekickCards() {
        // Goes before the model is made, so chats saved by an earlier test are not there to be
        // loaded.
        std::filesystem::remove(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Kelvo" / "sidekick-threads.json");
        model = f.make();
        chat = sidekick().newThread(SidekickProvider::tamri);
    }
    Sidekick& sidekick() { return model->sidekick(); }
    // A card for `decision` in the chat, by its line's id.
    kit::UUID card(const intent::IntentDecision& decision, std::string utterance = "clean my caches") {
        EXPECT_TRUE(sidekick().handle(decision, intent::Intent{}, utterance, chat));
        // Relies on the card's line being the last one handle() added. Anything appended after it
        // would give back the wrong id.
        return sidekick().thread(chat)->messages.back().id;
    }
    // Looks the card up afresh on each call, so a wait's condition sees the status change. The id
    // must belong to a card.
    const Status& status(const kit::UUID& id) { return sidekick().intentCards().at(id).status; }
    static intent::IntentDecision proposal() { return cachesProposal(); }

    testing::ModelFixture f;
    std::unique_ptr<AppModel> model;
    // The random id lasts only until the constructor's body stores the new chat's id.
    kit::UUID chat = kit::UUID::random();
};

// The one card state machine: every step acts on a pending card only, and
// an outcome ends a card once, whatever the host.
TEST(IntentCardSteps, EachStepActsOnAPendingCardOnlyAndAnOutcomeEndsACardOnce) {
    ObservationRegistrar registrar;
    IntentCards cards(registrar, "cards");
    // Each card gets its own id and the same utterance, which change() hands back further down.
    auto card = [&](const intent::IntentDecision& decision) {
        kit::UUID id = kit::UUID::random();
        cards.add(id, decision, intent::Intent{}, "free some space");
        return id;
    };
    auto status = [&](const kit::UUID& id) { return cards.find(id)->status; };
    intent::Intent reading{};
    // Marks the reading, so the intent that choose() returns can be told from a default one.
    reading.action = intent::IntentAction::clean;
    const intent::IntentChoice choice("5 GB", reading);

    // The first confirm moves the card to working. From there each step refuses in its own way, an
    // empty result or false, and the status stays working.
    auto confirmed = card(cachesProposal());
    ASSERT_TRUE(cards.startConfirm(confirmed).has_value());
    EXPECT_EQ(status(confirmed), Status::working());
    EXPECT_FALSE(cards.startConfirm(confirmed).has_value()) << "a second press";
    EXPECT_FALSE(cards.cancel(confirmed));
    EXPECT_EQ(cards.change(confirmed), std::nullopt);
    EXPECT_EQ(cards.choose(confirmed, choice), std::nullopt);
    EXPECT_EQ(status(confirmed), Status::working());

    // Five outcomes fold into two endings: handed on and done end as done, while cancelled, failed
    // and changed end as stopped. The text is the outcome's own except for changed, which takes
    // kChanged and leaves out the new decision's "Nothing to clean."
    struct Case {
        IntentOutcome outcome;
        Status ended;
    } cases[] = {
        {IntentOutcome::handedOn("Opened the review."), Status::done("Opened the review.")},
        {IntentOutcome::done("Put back 3 items."), Status::done("Put back 3 items.")},
        {IntentOutcome::cancelled("Not uninstalled."), Status::stopped("Not uninstalled.")},
        {IntentOutcome::failed("Finish the review that's open first."),
         Status::stopped("Finish the review that's open first.")},
        {IntentOutcome::changed(intent::IntentDecision::nothing("Nothing to clean.")),
         Status::stopped(IntentCards::kChanged)},
    };
    for (const Case& c : cases) {
        auto id = card(cachesProposal());
        ASSERT_TRUE(cards.startConfirm(id).has_value());
        cards.finish(id, c.outcome);
        EXPECT_EQ(status(id), c.ended);
        // A second, different outcome would show here if finish() overwrote an ended card.
        cards.finish(id, IntentOutcome::done("Again."));
        EXPECT_EQ(status(id), c.ended) << "an ended card keeps how it ended";
    }

    // The refused confirm must leave the question pending, since the choice that follows works on
    // a pending card only.
    auto question = card(intent::IntentDecision::clarify("How much?", {choice}));
    EXPECT_FALSE(cards.startConfirm(question).has_value()) << "only a proposal is confirmed";
    EXPECT_EQ(status(question), Status::pending());
    std::optional<intent::Intent> chosen = cards.choose(question, choice);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->action, intent::IntentAction::clean) << "the choice's reading, to decide next";
    // The answered status carries the choice's label, "5 GB", while the intent to act on is what
    // choose() returned.
    EXPECT_EQ(status(question), Status::answered("5 GB"));

    // Change and cancel end in the same status. What sets change apart is that it returns the
    // words the card was made from, so they can be edited.
    auto changed = card(cachesProposal());
    EXPECT_EQ(cards.change(changed), "free some space");
    EXPECT_EQ(status(changed), Status::cancelled());
    auto cancelled = card(cachesProposal());
    EXPECT_TRUE(cards.cancel(cancelled));
    EXPECT_EQ(cards.startConfirm(cancelled), std::nullopt);

    // The id is unknown by the time the outcome comes, so finish() must neither fail nor bring the
    // card back.
    auto forgotten = card(cachesProposal());
    cards.remove(forgotten);
    cards.finish(forgotten, IntentOutcome::done("Late."));
    EXPECT_EQ(cards.find(forgotten), nullptr) << "an outcome for a card put away lands nowhere";
}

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
    // One step line in the whole chat shows that the second confirm did not run the proposal again
    // and the cancel added nothing.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const SidekickMessage& m) { return m.role == Role::step; }), 1);
}

TEST_F(SidekickCards, CancelAndChangeLeaveTheCardCancelled) {
    auto cancelled = card(proposal());
    sidekick().cancelCard(cancelled);
    EXPECT_EQ(status(cancelled), Status::cancelled());
    // The card has already ended, so this confirm must not start the proposal.
    sidekick().confirmCard(cancelled);
    EXPECT_EQ(status(cancelled), Status::cancelled());

    // The card is made with its own utterance, so the prefill checked below can come only from
    // this card and not from the default words.
    auto changed = card(proposal(), "free 5 GB please");
    sidekick().changeCard(changed);
    EXPECT_EQ(status(changed), Status::cancelled());
    EXPECT_EQ(sidekick().composerPrefill(), "free 5 GB please");
}

TEST_F(SidekickCards, AClarificationIgnoresConfirm) {
    // The question itself becomes the text of the chat's line. With no choices given, the card has
    // nothing to press, and a confirm leaves it waiting.
    auto id = card(intent::IntentDecision::clarify("Which app?", {}));
    EXPECT_EQ(sidekick().thread(chat)->messages.back().text, "Which app?");
    sidekick().confirmCard(id);
    EXPECT_EQ(status(id), Status::pending());
}

TEST_F(SidekickCards, AChoiceRunsAsTheAssistantsRunAndAPassThroughAsksWithTheCardsWords) {
    mcp::testing::ChatFakeServer server({mcp::HTTPResponse{.status = 200,
                                                           .headers = {{"Content-Type", "application/json"}},
                                                           .body = R"({"choices":[{"message":{"content":"Sure."}}]})"}});
    // The address is known only once the fake server exists. Both settings go in before the first
    // send, so the run reaches this server.
    f.defaults.values["Kelvo.Sidekick.BaseURL.ollama"] = server.baseURL();
    f.defaults.values["Kelvo.Sidekick.Model.ollama"] = "llama";
    // Replaces the fixture's chat before card() is called, so the card and the runs belong to the
    // chat whose provider is set up above.
    chat = sidekick().newThread(SidekickProvider::ollama);
    auto id = card(intent::IntentDecision::clarify("Which one?", {}), "tidy up");
    // The label differs from the card's "tidy up", so the request body shows which of the two was
    // sent.
    intent::IntentChoice choice("Something else", intent::Intent{});  // decided as a pass-through

    sidekick().send("busy", false);  // a run goes: the choice waits
    // While a run goes the choice is dropped, not queued: the card stays pending and the same
    // choice has to be made again after the run.
    sidekick().choose(choice, id);
    EXPECT_EQ(status(id), Status::pending());
    ASSERT_TRUE(waitUntil([&] { return !sidekick().workingThread(); }));

    sidekick().choose(choice, id);
    EXPECT_EQ(status(id), Status::answered("Something else"));
    // The choice starts its run at once, in the card's own chat, with no further send.
    EXPECT_EQ(sidekick().workingThread(), chat);
    ASSERT_TRUE(waitUntil([&] { return !sidekick().workingThread(); }));
    EXPECT_EQ(sidekick().thread(chat)->messages.back().text, "Sure.");
    // The last request is the one the choice caused, and the last entry in its messages is the
    // newest user text. It holds the card's utterance, not the choice's label.
    auto body = mcp::JSON::parse(server.requests().back().body);
    EXPECT_EQ(*body->find({"messages"})->array()->back()["content"]->string(), "tidy up");
}

TEST_F(SidekickCards, ThreadContainingFindsTheFirstChatHoldingTheLine) {
    auto id = card(proposal());
    // Opens a second chat after the card, so the lookup has to find the line by its id in the
    // earlier chat.
    sidekick().newThread(SidekickProvider::tamri);
    ASSERT_TRUE(sidekick().threadContaining(id));
    EXPECT_EQ(sidekick().threadContaining(id)->id, chat);
    EXPECT_EQ(sidekick().threadContaining(kit::UUID::random()), nullptr);
}

}  // namespace
}  // namespace kelvo::app
