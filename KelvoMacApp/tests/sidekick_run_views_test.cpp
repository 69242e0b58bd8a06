// The chat view while a run is held open: "Thinking…" for the current chat's
// run only, Stop in Send's place, Return emptying the composer without
// sending; and a live intent card in the transcript, its buttons reaching the
// assistant, expired after a restart.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "KelvoMCP/chat_transport.h"
#include "KelvoMacApp/intent_card/intent_card_view.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/sidekick/composer_field.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_transcript.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using Role = SidekickMessage::Role;
using Status = IntentRequest::Status;
using testing::drainEvents;
using testing::waitUntil;

// A model server that lists one model at once and holds every chat request
// until released; then it answers, stopped or not, as a server whose answer
// was already on its way when Stop was pressed.
class HeldTransport final : public mcp::ChatTransport {
public:
    // Only the GET answers without the lock. A chat request blocks its caller here until
    // release(), so it has to arrive on a thread other than the test's, or the test could never go
    // on to release it.
    std::expected<mcp::ChatHTTPResponse, mcp::ChatTransportError> send(const mcp::ChatHTTPRequest& request) const override {
        if (request.method == "GET") return mcp::ChatHTTPResponse{200, R"({"data":[{"id":"llama"}]})"};
        std::unique_lock lock(mutex_);
        // Counted before the wait, so a test that sees asked above 0 knows a request has arrived
        // and, until release(), gets no answer.
        ++asked;
        // released_ is never set back to false, so a request that arrives after release() passes
        // straight through. The predicate also covers spurious wakeups.
        changed_.wait(lock, [&] { return released_; });
        ++answered;
        return mcp::ChatHTTPResponse{200, R"({"choices":[{"message":{"role":"assistant","content":"Plenty of room."}}]})"};
    }
    // The flag changes under the mutex, so a waiter between testing the predicate and going to
    // sleep can't miss it. The inner scope ends the lock before the notify, so woken threads don't
    // run into a mutex still held. Calling it twice does no harm.
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    // The counters are mutable because send() is const, and atomic because the tests read them
    // without taking mutex_.
    mutable std::atomic<int> asked = 0;
    mutable std::atomic<int> answered = 0;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool released_ = false;
};

struct SidekickRunViews : ::testing::Test {
    testing::WidgetFixture f;
    std::shared_ptr<HeldTransport> server = std::make_shared<HeldTransport>();
    AppContext* context = nullptr;

    void SetUp() override {
        // The transport and the stored settings are put in place before build(), so whatever it
        // creates can find them from the start.
        f.sidekick.transport = server;
        f.defaults.values["Kelvo.Sidekick.BaseURL.ollama"] = "http://127.0.0.1:9/v1";
        f.defaults.values["Kelvo.Sidekick.Model.ollama"] = "llama";
        context = &f.build();
    }
    void TearDown() override {
        // Releasing comes first: a test may end with a request still held, and its thread would
        // stay blocked in send() while the lines below wait for the work to finish. Tests that
        // have already released lose nothing by the second call.
        server->release();
        waitUntil([&] { return !sidekick().workingThread(); }, 5000);
        f.model->pool().waitForDone();
    }
    Sidekick& sidekick() { return f.model->sidekick(); }

    std::unique_ptr<SidekickChatView> view(ChatStyle style) {
        auto made = std::make_unique<SidekickChatView>(*context, style);
        made->resize(420, 600);
        made->show();
        // Draining lets the events queued by show() run, so a test looks at a settled view.
        drainEvents();
        return made;
    }
    // A chat on the held server with a run going in it.
    kit::UUID heldRun() {
        // The new thread becomes the current one, which is where send() puts its message, as it is
        // given no thread.
        kit::UUID chat = sidekick().newThread(SidekickProvider::ollama);
        sidekick().send("how much space is free", false);
        // Waiting for asked makes sure the run has reached the server before a test looks. A
        // timeout is reported but doesn't stop the helper. The drain after it lets an open view
        // catch up with the run.
        EXPECT_TRUE(waitUntil([&] { return server->asked.load() > 0; }));
        drainEvents();
        return chat;
    }
    // isVisibleTo() asks whether the widget would show if `in` did, so the result doesn't depend
    // on the window really being on screen. A null widget counts as not shown.
    static bool shows(QWidget* widget, QWidget& in) { return widget && widget->isVisibleTo(&in); }
};

// The view is opened before the run starts, so each change has to reach it as an update. The test
// then leaves the running chat, comes back, stops the run and lets the late answer in, checking
// the row and the buttons at each stage.
TEST_F(SidekickRunViews, ThinkingAndStopFollowTheCurrentChatsRun) {
    auto chat = view(ChatStyle::panel);
    SidekickTranscript& transcript = *chat->transcript();
    EXPECT_FALSE(shows(transcript.workingRow(), *chat));
    kit::UUID running = heldRun();
    EXPECT_TRUE(shows(transcript.workingRow(), *chat));
    EXPECT_TRUE(shows(chat->stopButton(), *chat));
    EXPECT_FALSE(shows(chat->sendButton(), *chat));

    // Another chat: no working row, and Send, while the run goes on there.
    sidekick().newThread(SidekickProvider::ollama);
    drainEvents();
    EXPECT_EQ(sidekick().workingThread(), running);
    EXPECT_FALSE(shows(transcript.workingRow(), *chat));
    EXPECT_TRUE(shows(chat->sendButton(), *chat));
    EXPECT_FALSE(shows(chat->stopButton(), *chat));

    // Coming back has to bring the row and Stop back from the state of the run, since nothing new
    // has happened in the run itself.
    sidekick().setCurrentID(running);
    drainEvents();
    EXPECT_TRUE(shows(transcript.workingRow(), *chat));
    EXPECT_TRUE(shows(chat->stopButton(), *chat));

    chat->stopButton()->click();
    drainEvents();
    // The run counts as over although the server still holds its request: Stop doesn't wait for
    // send() to return.
    EXPECT_EQ(sidekick().workingThread(), std::nullopt);
    EXPECT_FALSE(shows(transcript.workingRow(), *chat));
    EXPECT_TRUE(shows(chat->sendButton(), *chat));
    // The answer arriving after Stop is dropped.
    server->release();
    // This shows only that send() got past its wait. The result still has to travel back to the
    // assistant, hence the pause that follows.
    ASSERT_TRUE(waitUntil([&] { return server->answered.load() == 1; }));
    // The predicate is never true, so this runs events for the whole timeout and gives a late
    // answer time to land. Its false result is expected and ignored.
    waitUntil([] { return false; }, 200);
    ASSERT_EQ(sidekick().current()->messages.size(), 1u);
    EXPECT_EQ(sidekick().current()->messages[0].text, "how much space is free");
}

// Three things together show that nothing was sent: the field is empty, the chat still has its one
// message, and the server has counted no second request.
TEST_F(SidekickRunViews, ReturnDuringARunEmptiesTheComposerAndSendsNothing) {
    auto chat = view(ChatStyle::floating);
    heldRun();
    ComposerField* field = chat->composer();
    field->setFocus();
    QTest::keyClicks(field, "and the photos?");
    QTest::keyClick(field, Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(field->toPlainText(), "");
    ASSERT_EQ(sidekick().current()->messages.size(), 1u);
    EXPECT_EQ(server->asked.load(), 1);

    // Released, the run ends with its answer and Send comes back.
    server->release();
    ASSERT_TRUE(waitUntil([&] { return !sidekick().workingThread(); }));
    drainEvents();
    EXPECT_TRUE(shows(chat->sendButton(), *chat));
    EXPECT_FALSE(shows(chat->transcript()->workingRow(), *chat));
    EXPECT_EQ(sidekick().current()->messages.back().text, "Plenty of room.");
}

// The summary and the confirm label are the texts by which the tests find the card's label and
// button, so a change here has to be made there too.
intent::IntentDecision proposal() {
    intent::IntentProposal p;
    p.summary = "Move 3 caches to the Trash";
    p.confirmLabel = "Move to Trash";
    return intent::IntentDecision::confirm(p);
}

// Hidden buttons are skipped, so nullptr means the button isn't on offer, whether it is gone or
// merely hidden. labelNamed() has no such check and finds hidden labels as well.
QAbstractButton* buttonNamed(QWidget& in, const QString& text) {
    for (auto* b : in.findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisibleTo(&in)) return b;
    return nullptr;
}

QLabel* labelNamed(QWidget& in, const QString& text) {
    for (auto* label : in.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

TEST_F(SidekickRunViews, ALiveIntentCardIsCompactOnlyFloatingAndItsButtonsReachTheAssistant) {
    kit::UUID chat = sidekick().newThread(SidekickProvider::tamri);
    // Hands a finished decision straight to the assistant, with no model asked, and returns the id
    // of the message it added, which is the key to both the transcript row and intentCards().
    // `words` stands for what the person typed, which Change later puts back.
    auto card = [&](std::string words) {
        EXPECT_TRUE(sidekick().handle(proposal(), intent::Intent{}, words, chat));
        return sidekick().thread(chat)->messages.back().id;
    };
    for (auto [style, font] : {std::pair{ChatStyle::floating, FontRole::bodyEmphasis}, {ChatStyle::panel, FontRole::headline}}) {
        // In this loop the card exists before its view does. The cards further down arrive in a
        // view already open, so both ways of making the row are covered.
        kit::UUID id = card("clean my caches");
        auto shown = view(style);
        auto* cardView = dynamic_cast<IntentCardView*>(shown->transcript()->row(id));
        ASSERT_NE(cardView, nullptr);
        QLabel* summary = labelNamed(*cardView, "Move 3 caches to the Trash");
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->font().weight(), themeFont(font).weight()) << "compact in the floating card only";
    }

    auto chatView = view(ChatStyle::panel);
    SidekickTranscript& transcript = *chatView->transcript();
    kit::UUID cancelled = card("clean my caches");
    drainEvents();
    buttonNamed(*transcript.row(cancelled), "Cancel")->click();
    // Checked before any events are drained, so the status has to change within the click itself.
    // The row is given a drain before its buttons are looked for.
    EXPECT_EQ(sidekick().intentCards().at(cancelled).status, Status::cancelled());
    drainEvents();
    EXPECT_EQ(buttonNamed(*transcript.row(cancelled), "Cancel"), nullptr) << "an ended card offers nothing";

    kit::UUID changed = card("free 5 GB please");
    drainEvents();
    // Text already in the composer shows that Change replaces it rather than adding to it.
    chatView->composer()->setPlainText("half typed");
    buttonNamed(*transcript.row(changed), "Change")->click();
    drainEvents();
    EXPECT_EQ(sidekick().intentCards().at(changed).status, Status::cancelled());
    EXPECT_EQ(chatView->composer()->toPlainText(), "free 5 GB please") << "the words back in the composer";
    // The prefill is empty once the composer has taken it, so the same words can't be put in a
    // second time.
    EXPECT_EQ(sidekick().composerPrefill(), std::nullopt);

    kit::UUID confirmed = card("clean my caches");
    drainEvents();
    buttonNamed(*transcript.row(confirmed), "Move to Trash")->click();
    // The click has to move the card out of pending at once. Which status it ends in is left open;
    // the next line only requires that it doesn't stay working.
    EXPECT_NE(sidekick().intentCards().at(confirmed).status, Status::pending());
    ASSERT_TRUE(waitUntil([&] { return sidekick().intentCards().at(confirmed).status != Status::working(); }));
}

TEST_F(SidekickRunViews, AnIntentLineWhoseCardIsGoneAfterARestartShowsTheExpiredCard) {
    kit::UUID chat = sidekick().newThread(SidekickProvider::tamri);
    ASSERT_TRUE(sidekick().handle(proposal(), intent::Intent{}, "clean my caches", chat));
    kit::UUID id = sidekick().thread(chat)->messages.back().id;
    // Saved explicitly, so the thread is on file before a second model is made to read it.
    sidekick().save();

    // The app again, on the same thread file: the line is kept, its card is not.
    auto restarted = f.make();
    // Built by hand round the second model, sharing the fixture's theme, workspace and other
    // parts. The model and the context are declared before the view, so they outlive it.
    AppContext again{*restarted, *f.theme, *f.themeSettings, f.workspace, f.alerts, f.clock, f.registry};
    restarted->sidekick().setCurrentID(chat);
    SidekickChatView chatView(again, ChatStyle::panel);
    chatView.resize(420, 600);
    chatView.show();
    drainEvents();
    QWidget* row = chatView.transcript()->row(id);
    ASSERT_NE(row, nullptr);
    // The row must exist but be of another type: the message is still there, while the card it
    // pointed to lived only in the first model.
    EXPECT_EQ(dynamic_cast<IntentCardView*>(row), nullptr);
    EXPECT_NE(labelNamed(*row, "Understood: Move 3 caches to the Trash"), nullptr);
    EXPECT_NE(labelNamed(*row, "This request has expired. Ask again to continue."), nullptr);
    EXPECT_EQ(buttonNamed(*row, "Cancel"), nullptr);
}

}  // namespace
}  // namespace kelvo::app
