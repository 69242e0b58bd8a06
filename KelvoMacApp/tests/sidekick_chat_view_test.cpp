// The assistant's chat view: the styles' buttons and headers, the mode
// steps and Escape, the composer's prefill and submit; the corner's pill and
// card in the window; the transcript's introduction, rows and scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>

#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/composer_field.h"
#include "KelvoMacApp/sidekick/icon_button.h"
#include "KelvoMacApp/sidekick/markdown_view.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_corner.h"
#include "KelvoMacApp/sidekick/sidekick_pill.h"
#include "KelvoMacApp/sidekick/sidekick_transcript.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using Mode = Sidekick::Mode;
using Role = SidekickMessage::Role;
using testing::drainEvents;
using testing::waitUntil;

// Real widgets are built over a model and then clicked, typed into and resized, with the results
// read from both the widgets and the shared Sidekick. Buttons act by changing Sidekick's state,
// such as its mode, and the views follow that state when the event loop runs. This is why a test
// drains events between changing the state and looking at a widget. The context comes from the
// fixture's build() in SetUp, so no view can be made before that.
struct SidekickChatViews : ::testing::Test {
    testing::WidgetFixture f;
    AppContext* context = nullptr;
    void SetUp() override { context = &f.build(); }
    Sidekick& sidekick() { return f.model->sidekick(); }

    std::unique_ptr<SidekickChatView> view(ChatStyle style, QSize size = {420, 600}) {
        auto made = std::make_unique<SidekickChatView>(*context, style);
        made->resize(size);
        // Showing the view and draining events lets its layout run. Before that, sizes and
        // positions can't be relied on.
        made->show();
        drainEvents();
        return made;
    }
};

// Keeps the order in which the widgets are found, so comparing the list also checks the order of
// the buttons.
QStringList buttonNames(QWidget& root) {
    QStringList names;
    for (auto* button : testing::descendants<IconButton>(root)) names << button->accessibleName();
    return names;
}

// Returns the first match, or null when no button has that name. The names are the full tooltip
// texts, shortcut included.
IconButton* button(QWidget& root, const QString& name) {
    for (auto* found : testing::descendants<IconButton>(root))
        if (found->accessibleName() == name) return found;
    return nullptr;
}

TEST_F(SidekickChatViews, EachStyleOffersItsButtonsWithTooltipsAsNamesAndItsHeader) {
    // The names are listed in the order they stand in the header, and a missing or extra button
    // fails the comparison.
    struct Case {
        ChatStyle style;
        QStringList buttons;
        int headerHeight;
    } cases[] = {
        {ChatStyle::floating, {"New chat (Ctrl+Shift+N)", "Dock to the side", "Close (Ctrl+J)"}, 44},
        {ChatStyle::panel, {"New chat (Ctrl+Shift+N)", "Float in the corner", "Open full", "Close (Ctrl+J)"}, 44},
        {ChatStyle::page, {"Collapse to the side (Esc)", "Close (Ctrl+J)"}, 64},
    };
    for (const Case& c : cases) {
        auto chat = view(c.style, {900, 600});
        // The header's own buttons: the page's chat list has its new-chat button.
        QWidget* header = button(*chat, "Close (Ctrl+J)")->parentWidget();
        EXPECT_EQ(buttonNames(*header), c.buttons);
        for (auto* b : testing::descendants<IconButton>(*chat)) {
            EXPECT_FALSE(b->toolTip().isEmpty());
            EXPECT_EQ(b->accessibleDescription(), b->accessibleName()) << "the tooltip's text";
        }
        ChatStyleLook look = chatStyleLook(c.style);
        EXPECT_EQ(look.headerMinHeight, c.headerHeight);
        // The look gives a minimum, so a header made taller by its contents still passes.
        EXPECT_GE(header->height(), c.headerHeight);
        QMargins margins = header->layout()->contentsMargins();
        // The page has wider margins, 24 left and 16 right, where the floating and panel styles
        // share 12 and 6.
        EXPECT_EQ(margins.left(), c.style == ChatStyle::page ? 24 : 12);
        EXPECT_EQ(margins.right(), c.style == ChatStyle::page ? 16 : 6);
    }
    // The page's header: "Sidekick" over the default provider's privacy line.
    auto page = view(ChatStyle::page, {900, 600});
    // Gathers the text of every label in the page and then asks whether the two expected ones are
    // among them, as the page holds others too.
    QStringList texts;
    for (auto* label : page->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Sidekick"));
    EXPECT_TRUE(texts.contains(shown(sidekick().defaultProvider().privacy())));
}

// A long chat title and the privacy sentence used to push the provider menu
// and the buttons out of a narrow page's header.
TEST_F(SidekickChatViews, ThePagesHeaderCutsItsTitleAndPrivacyLineWithAnEllipsis) {
    // No chat has been opened, so send() makes the current one. These words give it a title too
    // long for a page 620 wide.
    sidekick().send("how much room do the caches of every browser on this computer take now", false);
    auto page = view(ChatStyle::page, {620, 500});
    drainEvents();
    ElidedLabel* title = page->title();
    ElidedLabel* privacy = page->privacy();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(privacy, nullptr);
    // fullText() keeps the whole title while text() is the cut form on show, so the two differ in
    // the narrow page and agree in the wide one.
    EXPECT_EQ(title->fullText(), verbatim(sidekick().current()->title));
    EXPECT_TRUE(title->text().endsWith("…")) << title->text().toStdString();
    EXPECT_TRUE(privacy->text().endsWith("…")) << privacy->text().toStdString();
    EXPECT_EQ(privacy->accessibleName(), shown(sidekick().current()->provider.privacy())) << "read whole";
    // Maps each button's bottom right corner into the page. A button pushed out by a long title
    // would have that corner beyond the page's edge.
    for (auto* button : testing::descendants<IconButton>(*page))
        EXPECT_TRUE(page->rect().contains(button->mapTo(page.get(), button->rect().bottomRight())))
            << button->accessibleName().toStdString();

    // Widens the same view instead of making a new one, so the labels have to restore their full
    // text on a resize.
    page->resize(2000, 500);
    drainEvents();
    EXPECT_EQ(title->text(), title->fullText()) << "room enough: the whole title";
    EXPECT_EQ(privacy->text(), privacy->accessibleName());
    // The message sent at the start began a run, which has to end before the fixture is torn down.
    ASSERT_TRUE(waitUntil([&] { return !sidekick().workingThread(); }));
}

TEST_F(SidekickChatViews, ButtonsAndEscapeStepTheMode) {
    // Each row pairs a style with the mode it is shown in, the button to press and the mode that
    // must follow.
    struct Case {
        ChatStyle style;
        Mode from;
        QString button;
        Mode to;
    } cases[] = {
        {ChatStyle::floating, Mode::floating, "Dock to the side", Mode::docked},
        {ChatStyle::panel, Mode::docked, "Open full", Mode::full},
        {ChatStyle::panel, Mode::docked, "Float in the corner", Mode::floating},
        {ChatStyle::page, Mode::full, "Collapse to the side (Esc)", Mode::docked},
        {ChatStyle::page, Mode::full, "Close (Ctrl+J)", Mode::closed},
        {ChatStyle::floating, Mode::floating, "Close (Ctrl+J)", Mode::closed},
    };
    for (const Case& c : cases) {
        // The mode is set before the view is made, so each row starts from its own mode whatever
        // the row before left behind.
        sidekick().setMode(c.from);
        auto chat = view(c.style);
        ASSERT_NE(button(*chat, c.button), nullptr) << c.button.toStdString();
        button(*chat, c.button)->click();
        EXPECT_EQ(sidekick().mode(), c.to) << c.button.toStdString();
    }
    // Escape goes back one step at a time: full to docked, and docked or floating to closed.
    for (auto [style, from, to] : {std::tuple{ChatStyle::page, Mode::full, Mode::docked},
                                   std::tuple{ChatStyle::panel, Mode::docked, Mode::closed},
                                   std::tuple{ChatStyle::floating, Mode::floating, Mode::closed}}) {
        sidekick().setMode(from);
        auto chat = view(style);
        // The composer is given focus because that is where a person's Escape lands. The key has
        // to step the mode from there and not be swallowed by the text field.
        chat->activateWindow();
        chat->composer()->setFocus();
        QTest::keyClick(chat->composer(), Qt::Key_Escape);
        EXPECT_EQ(sidekick().mode(), to);
    }
}

TEST_F(SidekickChatViews, ANewViewStartsEmptyAndTakesOnlyALaterPrefill) {
    sidekick().setComposerPrefill("held before");
    auto chat = view(ChatStyle::floating);
    EXPECT_EQ(chat->composer()->toPlainText(), "") << "the value present at creation is not taken";
    EXPECT_FALSE(chat->sendButton()->isEnabled());

    chat->composer()->setPlainText("typed");
    // A prefill set while the view exists replaces the whole draft, so "typed" is gone and not
    // added to.
    sidekick().setComposerPrefill("the card's words");
    drainEvents();
    EXPECT_EQ(chat->composer()->toPlainText(), "the card's words");
    // Taking the prefill clears it in Sidekick, so the same words can't be filled in a second
    // time.
    EXPECT_EQ(sidekick().composerPrefill(), std::nullopt);
    EXPECT_TRUE(chat->sendButton()->isEnabled());

    chat->composer()->setPlainText("more typing");
    // Taking a prefill is itself a change to none, so a view that copied every change would wipe
    // the words it had just filled in.
    sidekick().setComposerPrefill(std::nullopt);
    drainEvents();
    EXPECT_EQ(chat->composer()->toPlainText(), "more typing") << "a change to none leaves the text";
}

TEST_F(SidekickChatViews, ReturnSubmitsTheDraftAndEmptiesTheComposer) {
    auto chat = view(ChatStyle::panel);
    ComposerField* field = chat->composer();
    field->setFocus();
    // Three spaces count as a blank message. Return still empties the field, but Sidekick adds no
    // message and doesn't even open a chat for it.
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->toPlainText(), "");
    EXPECT_EQ(sidekick().current(), nullptr) << "a blank message adds nothing";
}

TEST_F(SidekickChatViews, TheCornerStandsInThePageAreasBottomRightAndTheCardGrowsToSixHundred) {
    // The views are registered before the window is made, so the window can find the corner's view
    // in the registry.
    registerSidekickViews(f.registry);
    // Closed is the mode that shows the pill, so the test starts from it whatever mode the model
    // came up in.
    sidekick().setMode(Mode::closed);
    RootWindow window(*context);
    window.resize(1240, 900);
    window.show();
    drainEvents();
    auto* corner = testing::descendant<SidekickCorner>(window);
    ASSERT_NE(corner, nullptr);
    QWidget* page = window.pageView()->parentWidget();
    // Gives how far the widget's bottom right corner lies inside the page's, left and up. Both are
    // mapped to the window, since the two widgets can have different parents. A result of (24, 14)
    // means 24 from the right and 14 from the bottom.
    auto bottomRight = [&](QWidget* shown) {
        QPoint pageCorner = page->mapTo(&window, QPoint(page->width(), page->height()));
        QPoint own = shown->mapTo(&window, QPoint(shown->width(), shown->height()));
        return pageCorner - own;
    };
    ASSERT_NE(corner->pill(), nullptr);
    EXPECT_EQ(bottomRight(corner->pill()), QPoint(24, 14)) << "in its strip under the page";
    EXPECT_EQ(corner->pill()->height(), 40);
    EXPECT_EQ(corner->pill()->accessibleName(), "Open Sidekick");

    corner->pill()->click();
    EXPECT_EQ(sidekick().mode(), Mode::floating);
    drainEvents();
    // Looked up again because the mode change may have replaced the corner, which would leave the
    // old pointer dangling.
    corner = testing::descendant<SidekickCorner>(window);
    ASSERT_NE(corner->card(), nullptr);
    EXPECT_EQ(corner->pill(), nullptr);
    EXPECT_EQ(bottomRight(corner->card()), QPoint(24, 20));
    EXPECT_EQ(corner->card()->width(), 380);
    EXPECT_EQ(corner->card()->height(), 600);

    window.resize(1240, 560);
    drainEvents();
    EXPECT_LT(corner->card()->height(), 600);
    // In a short window the card follows the page: 20 is kept below it and 20 above, so a page 500
    // high gives a card of 460. The fixed 600 applies once the page is at least 640 high.
    EXPECT_EQ(corner->card()->height(), page->height() - 40);
    EXPECT_EQ(bottomRight(corner->card()), QPoint(24, 20));

    button(*corner->card(), "Close (Ctrl+J)")->click();
    drainEvents();
    EXPECT_NE(testing::descendant<SidekickCorner>(window)->pill(), nullptr) << "closing brings the pill back";
}

// Counts the buttons that would be visible with the transcript shown, since the intro may also
// hold hidden ones. Each true adds one to the count.
int shownSuggestions(SidekickTranscript& transcript) {
    int count = 0;
    for (auto* b : transcript.intro()->findChildren<QAbstractButton*>()) count += b->isVisibleTo(&transcript);
    return count;
}

TEST_F(SidekickChatViews, TheIntroOffersThreeOrFiveQuestionsUntilTheFirstMessage) {
    for (auto [style, count] : {std::pair{ChatStyle::floating, 3}, {ChatStyle::panel, 5}, {ChatStyle::page, 5}}) {
        auto chat = view(style, {900, 600});
        EXPECT_TRUE(chat->transcript()->intro()->isVisibleTo(chat.get()));
        EXPECT_EQ(shownSuggestions(*chat->transcript()), count);
    }
    auto chat = view(ChatStyle::panel);
    // Opening a chat is not enough to hide the introduction. It goes when the chat gets its first
    // message.
    kit::UUID id = sidekick().newThread();
    drainEvents();
    EXPECT_TRUE(chat->transcript()->intro()->isVisibleTo(chat.get())) << "a new empty chat shows it";
    sidekick().append(id, SidekickMessage::make(Role::user, "hello"));
    drainEvents();
    EXPECT_FALSE(chat->transcript()->intro()->isVisibleTo(chat.get()));
}

TEST_F(SidekickChatViews, ThePersonsBubbleStandsRightWithItsStylesGapAndAnExpiredCardSaysSo) {
    for (auto [style, gap] : {std::pair{ChatStyle::panel, 30}, {ChatStyle::page, 80}}) {
        kit::UUID chat = sidekick().newThread();
        std::string words;
        // Sixty repeats make 660 characters, far more than one row holds, so the bubble grows
        // until the style's gap stops it.
        for (int i = 0; i < 60; ++i) words += "many words ";
        auto message = SidekickMessage::make(Role::user, words);
        sidekick().append(chat, message);
        auto intent = SidekickMessage::make(Role::intent, "Move 3 caches to the Trash");
        // The intent line is appended directly and not through handle(), so no card stands behind
        // it. That is the state in which the row says the request has expired.
        sidekick().append(chat, intent);
        auto chatView = view(style, {900, 600});
        QWidget* row = chatView->transcript()->row(message.id);
        ASSERT_NE(row, nullptr);
        auto* bubble = row->findChild<QLabel*>("bubble");
        EXPECT_GE(bubble->geometry().left(), gap);
        // QRect's right() is left plus width minus one, so this means the bubble touches the row's
        // right edge.
        EXPECT_EQ(bubble->geometry().right(), row->width() - 1);
        QStringList texts;
        for (auto* label : chatView->transcript()->row(intent.id)->findChildren<QLabel*>()) texts << label->text();
        EXPECT_EQ(texts, (QStringList{"Move 3 caches to the Trash", "This request has expired. Ask again to continue."}));
    }
}

TEST_F(SidekickChatViews, ANewMessageScrollsAndAReplacedTextChangesOnlyItsRow) {
    kit::UUID chat = sidekick().newThread();
    // Thirty lines are more than a view 400 high can show, so there is something to scroll.
    for (int i = 0; i < 30; ++i) sidekick().append(chat, SidekickMessage::make(Role::user, "line " + std::to_string(i)));
    auto reply = SidekickMessage::make(Role::assistant, "first");
    sidekick().append(chat, reply);
    auto chatView = view(ChatStyle::panel, {420, 400});
    SidekickTranscript& transcript = *chatView->transcript();
    // Making the view may already have scrolled, so later counts are compared with this value and
    // not with zero.
    int scrolled = transcript.scrolls();
    // Keeps the pointer so the test can tell a row changed in place from one that was rebuilt.
    QWidget* replyRow = transcript.row(reply.id);

    // Replaces the text of the chat's last assistant message and adds no line, as a reply does
    // while it grows.
    sidekick().setAssistant("first, then more", chat);
    drainEvents();
    EXPECT_EQ(transcript.scrolls(), scrolled) << "a replaced text does not scroll";
    EXPECT_EQ(transcript.row(reply.id), replyRow) << "changed in place";
    EXPECT_EQ(static_cast<MarkdownView*>(replyRow)->text(), "first, then more");

    // Moves to the top first, so the new line can reach the bottom of the view only through a real
    // scroll.
    transcript.verticalScrollBar()->setValue(0);
    auto step = SidekickMessage::make(Role::step, "Looked at your disk");
    sidekick().append(chat, step);
    drainEvents();
    EXPECT_EQ(transcript.scrolls(), scrolled + 1);
    // Its bottom edge at the bottom of the visible area.
    ASSERT_TRUE(waitUntil([&] {
        // The row is looked up on each try and may still be null. Its lower edge, mapped into the
        // viewport, must meet the viewport's height exactly.
        QWidget* row = transcript.row(step.id);
        return row && row->mapTo(transcript.viewport(), QPoint(0, row->height())).y() == transcript.viewport()->height();
    }));
}

TEST_F(SidekickChatViews, AnUnsetCustomServerOpensTheAppsSettingsAtSidekickAndIsNeverOffered) {
    std::vector<std::string> opened;
    // Records the tab instead of opening a window. It is set before the view is made and before
    // the button is pressed.
    context->openSettings = [&](std::string_view tab) { opened.emplace_back(tab); };
    sidekick().setProvider(SidekickProvider::custom);
    auto chat = view(ChatStyle::panel);
    QWidget* notice = chat->transcript()->notice();
    ASSERT_NE(notice, nullptr);
    QStringList buttons;
    QAbstractButton* settings = nullptr;
    // Collects every button's text for the check below and for the failure message, and picks out
    // the settings button on the way.
    for (auto* b : notice->findChildren<QAbstractButton*>()) {
        buttons << b->text();
        if (b->text() == "Open Settings") settings = b;
    }
    ASSERT_NE(settings, nullptr) << buttons.join(", ").toStdString();
    // The notice may offer to switch to other providers, but offering the one that is not set up
    // would lead straight back here.
    for (const QString& text : buttons) EXPECT_NE(text, shown("Use " + std::string(SidekickProvider(SidekickProvider::custom).title())));
    settings->click();
    EXPECT_EQ(opened, std::vector<std::string>{"Sidekick"});
    // The settings open through the context's own hook, so nothing may have gone to the workspace
    // as something to open outside the app.
    EXPECT_TRUE(f.workspace.opened.empty());
}

}  // namespace
}  // namespace kelvo::app
