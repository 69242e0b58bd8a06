// The assistant's chat list and chat menu: rows and items in the
// assistant's order, the current chat marked in both, the spinner of the
// running chat in its own row only, a click, "Delete chat", equal titles,
// no chats, and the relative ages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QTcpServer>
#include <QTest>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/sidekick/icon_button.h"
#include "KelvoMacApp/sidekick/relative_age.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/thread_list.h"
#include "KelvoMacApp/sidekick/thread_list_view.h"
#include "KelvoMacApp/sidekick/thread_menu.h"
#include "KelvoMacApp/sidekick/thread_row_delegate.h"
#include "KelvoMacApp/sidekick/thread_rows.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using namespace std::chrono_literals;
using testing::drainEvents;
using testing::waitUntil;

// Builds the application's context over the widget fixture before each test. Lists and menus made
// by a test are locals, so they go before the context they refer to.
struct SidekickLists : ::testing::Test {
    testing::WidgetFixture f;
    AppContext* context = nullptr;
    void SetUp() override { context = &f.build(); }
    Sidekick& sidekick() { return f.model->sidekick(); }

    // `count` chats titled "Chat 1" (oldest) to "Chat <count>" (newest, first).
    void makeChats(int count) {
        // The clock moves on after each chat, so Chat n of `count` ends up count - n + 1 minutes
        // old: of 25 chats, Chat 25 is 1 minute old and Chat 1 is 25.
        for (int n = 1; n <= count; ++n) {
            kit::UUID id = sidekick().newThread();
            sidekick().rename(id, "Chat " + std::to_string(n));
            f.clock.advance(1min);
        }
        drainEvents();
    }

    // The list is really shown and its events are handled before it is returned, because
    // visibility, row rectangles and painting are checked on it.
    std::unique_ptr<ThreadList> list(QSize size = {230, 600}) {
        auto made = std::make_unique<ThreadList>(*context);
        made->resize(size);
        made->show();
        drainEvents();
        return made;
    }

    QStringList rowTitles(const ThreadList& list) {
        QStringList titles;
        for (int row = 0; row < list.rows().rowCount(); ++row)
            titles << list.rows().index(row).data(Qt::DisplayRole).toString();
        return titles;
    }
};

// The menu's items as their texts ("—" for a divider), opened as the person would.
QStringList items(ThreadMenu& menu) {
    // Fills the menu without popping it up, so no test has to run an open menu.
    menu.rebuild();
    QStringList texts;
    for (QAction* action : menu.menu()->actions()) texts << (action->isSeparator() ? "—" : action->text());
    return texts;
}

QStringList checked(ThreadMenu& menu) {
    menu.rebuild();
    QStringList texts;
    for (QAction* action : menu.menu()->actions())
        if (action->isChecked()) texts << action->text();
    return texts;
}

// The age is cut down to a whole unit, never rounded up: 119 seconds is 1 minute and 20 days is 2
// weeks. One day, week, month or year has its own words, while one minute keeps its number. A
// negative age lies ahead of `now`, so -2h reads "in 2 hours".
TEST(RelativeAge, NamesTheLargestWholeUnitInLongWords) {
    auto now = std::chrono::system_clock::time_point{std::chrono::seconds{1'700'000'000}};
    struct Case {
        std::chrono::seconds ago;
        const char* text;
    } cases[] = {
        {0s, "now"},
        {45s, "45 seconds ago"},
        {119s, "1 minute ago"},
        {3h + 59min, "3 hours ago"},
        {30h, "yesterday"},
        {3 * 24h, "3 days ago"},
        {8 * 24h, "last week"},
        {20 * 24h, "2 weeks ago"},
        {45 * 24h, "last month"},
        {100 * 24h, "3 months ago"},
        {400 * 24h, "last year"},
        {-2h, "in 2 hours"},
    };
    for (const Case& c : cases) EXPECT_EQ(relativeAge(now - c.ago, now), c.text) << c.ago.count();
}

TEST_F(SidekickLists, TwentyFiveChatsAreTwentyFiveRowsAndTwentyItemsInTheAssistantsOrder) {
    makeChats(25);
    auto chats = list();
    QStringList expected;
    for (int n = 25; n >= 1; --n) expected << QString("Chat %1").arg(n);
    EXPECT_EQ(rowTitles(*chats), expected);
    // Every row: the title over the provider and the age.
    EXPECT_EQ(chats->rows().index(0).data(ThreadRows::detailRole).toString(),
              shown(SidekickProvider(SidekickProvider::apple).title()) + " · 1 minute ago");
    // A screen reader gets the same provider and age as the painted detail line.
    EXPECT_EQ(chats->rows().index(24).data(Qt::AccessibleDescriptionRole).toString(),
              shown(SidekickProvider(SidekickProvider::apple).title()) + " · 25 minutes ago");
    EXPECT_FALSE(chats->emptyText()->isVisible());

    ThreadMenu menu(*context);
    QStringList menuItems = items(menu);
    // "New chat", the divider and the 20 newest of the 25 chats make 22; the list itself has no
    // such limit.
    ASSERT_EQ(menuItems.size(), 22);
    EXPECT_EQ(menuItems.mid(0, 2), (QStringList{"New chat", "—"}));
    EXPECT_EQ(menuItems.mid(2), expected.mid(0, 20));
    // The newest chat is current: selected in the list, checked in the menu, the menu's label.
    EXPECT_EQ(checked(menu), QStringList{"Chat 25"});
    EXPECT_EQ(menu.label(), "Chat 25");
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(chats->rows().index(row).data(ThreadRows::selectedRole).toBool(), row == 0) << row;

    // The row background: the current row's fill, and the hover fill under the pointer.
    QWidget* viewport = chats->view()->viewport();
    // Reads one pixel 2 points in from the row's corner, clear of the text, so only the background
    // is compared.
    auto ground = [&](int row) {
        QRect area = chats->view()->visualRect(chats->rows().index(row));
        return viewport->grab().toImage().pixelColor(area.left() + 2, area.top() + 2);
    };
    // Row 4 is neither current nor under the pointer and serves as the plain background.
    QColor plain = ground(4);
    EXPECT_NE(ground(0), plain) << "the current row";
    QTest::mouseMove(viewport, chats->view()->visualRect(chats->rows().index(3)).center());
    drainEvents();
    EXPECT_NE(ground(3), plain) << "the row under the pointer";
    // Hover and selection must also differ from each other, or the person couldn't tell the
    // current chat from the pointed one.
    EXPECT_NE(ground(3), ground(0));
}

TEST_F(SidekickLists, NoChatsShowTheHeaderAndNoChatsYetAndAMenuOfNewChatAlone) {
    auto chats = list();
    EXPECT_EQ(chats->rows().rowCount(), 0);
    EXPECT_TRUE(chats->emptyText()->isVisible());
    EXPECT_EQ(chats->emptyText()->text(), "No chats yet.");
    // Without chats the view is hidden and the empty text takes its place; the first chat swaps
    // them back.
    EXPECT_FALSE(chats->view()->isVisible());
    EXPECT_EQ(chats->newChatButton()->accessibleName(), "New chat (Ctrl+Shift+N)");

    ThreadMenu menu(*context);
    EXPECT_EQ(menu.label(), "Sidekick");
    // With no chats there is no divider either.
    EXPECT_EQ(items(menu), QStringList{"New chat"});
    EXPECT_TRUE(checked(menu).isEmpty());

    // A new chat from either place stands first, selected, and labels the menu.
    chats->newChatButton()->click();
    drainEvents();
    EXPECT_EQ(rowTitles(*chats), QStringList{"New chat"});
    EXPECT_TRUE(chats->rows().index(0).data(ThreadRows::selectedRole).toBool());
    EXPECT_TRUE(chats->view()->isVisible());
    EXPECT_FALSE(chats->emptyText()->isVisible());
    EXPECT_EQ(menu.label(), "New chat");
    menu.rebuild();
    // The first action is "New chat", so the menu makes the second chat while the list is on
    // screen, and the list has to follow.
    menu.menu()->actions().front()->trigger();
    drainEvents();
    EXPECT_EQ(chats->rows().rowCount(), 2);
    EXPECT_EQ(sidekick().currentID(), sidekick().threads().front().id);
    EXPECT_EQ(items(menu), (QStringList{"New chat", "—", "New chat", "New chat"}));
    // All the texts are equal here, so it is the number of checked items that shows the match is
    // made by id and not by title.
    EXPECT_EQ(checked(menu).size(), 1);
}

TEST_F(SidekickLists, EqualTitlesAreTwoRowsAndTwoItemsToldApartById) {
    makeChats(2);
    // Goes over a copy, because rename() changes the very list being walked.
    for (const SidekickThread& chat : std::vector(sidekick().threads()))
        sidekick().rename(chat.id, "Same & title");
    kit::UUID older = sidekick().threads()[1].id;
    auto chats = list();
    EXPECT_EQ(rowTitles(*chats), (QStringList{"Same & title", "Same & title"}));

    // A click on the second row makes the older chat current.
    QRect second = chats->view()->visualRect(chats->rows().index(1));
    // Row rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the view.
    QTest::mouseClick(chats->view()->viewport(), Qt::LeftButton, {}, second.center());
    drainEvents();
    EXPECT_EQ(sidekick().currentID(), older);
    EXPECT_TRUE(chats->rows().index(1).data(ThreadRows::selectedRole).toBool());
    EXPECT_FALSE(chats->rows().index(0).data(ThreadRows::selectedRole).toBool());

    // The menu checks the second of the two; "&" stays a letter.
    ThreadMenu menu(*context);
    menu.rebuild();
    QList<QAction*> actions = menu.menu()->actions();
    // "New chat", the divider and the two chats: index 2 is the newer chat and index 3 the older
    // one.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_TRUE(actions[3]->isChecked());
    // Choosing the newer chat in the menu makes it current again, which undoes the click on the
    // older row.
    actions[2]->trigger();
    EXPECT_EQ(sidekick().currentID(), sidekick().threads()[0].id);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&menu);
    // The accessible name must hold the "&" as typed, without a doubled or dropped one.
    EXPECT_EQ(face->text(QAccessible::Name), "Same & title");
}

TEST_F(SidekickLists, DeleteChatAsksFirstKeepsTheChatByDefaultAndRemovesTheRowOnDelete) {
    makeChats(3);
    auto chats = list();
    // Row 1 is Chat 2, as the newest stands first. The menu is only made, not popped up, and the
    // test deletes it itself before the list goes.
    QMenu* menu = chats->view()->makeMenu(1, chats.get());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Delete chat");
    menu->actions().front()->trigger();
    ASSERT_TRUE(f.alerts.isAsking());
    EXPECT_EQ(f.alerts.question.message, "Delete the chat “Chat 2”?");
    EXPECT_EQ(f.alerts.question.buttons[f.alerts.question.defaultButton], "Cancel") << "Return keeps the chat";
    EXPECT_EQ(f.alerts.question.cancelButton, f.alerts.question.defaultButton);
    f.alerts.pressDefault();
    drainEvents();
    EXPECT_EQ(rowTitles(*chats), (QStringList{"Chat 3", "Chat 2", "Chat 1"}));

    // The same action works a second time: a cancelled question must leave the menu's link to the
    // chat intact.
    menu->actions().front()->trigger();
    ASSERT_TRUE(f.alerts.press("Delete"));
    delete menu;
    drainEvents();
    EXPECT_EQ(rowTitles(*chats), (QStringList{"Chat 3", "Chat 1"}));
    // Deleting only asks; no plain message is shown on either path.
    EXPECT_EQ(f.alerts.shown, 0);
}

TEST_F(SidekickLists, TheRunningChatsSpinnerTurnsInItsOwnRowOnly) {
    // A local model server that takes the question and never answers keeps the run going.
    QTcpServer server;
    // Port 0 lets the system pick a free one, which the address below is then built from.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    f.defaults.values["Kelvo.Sidekick.BaseURL.ollama"] =
        "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/v1";
    makeChats(3);
    kit::UUID running = sidekick().threads()[1].id;
    // setProvider() acts on the current chat, so the middle chat has to be made current before it.
    sidekick().setCurrentID(running);
    sidekick().setProvider(SidekickProvider::ollama);
    ASSERT_EQ(sidekick().current()->id, running) << "an empty chat takes the provider";
    sidekick().send("hello", false);
    ASSERT_EQ(sidekick().workingThread(), running);
    // Another chat becomes current; the spinner stays with the running one.
    sidekick().setCurrentID(sidekick().threads()[0].id);
    // Made while the run is already under way, so the list has to pick up the running state at
    // once instead of waiting for a change.
    auto chats = list();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(chats->rows().index(row).data(ThreadRows::workingRole).toBool(), row == 1) << row;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chats->view());
    ASSERT_EQ(face->childCount(), 3);
    // Assistive tools are told of the run through the busy state, and it must follow the same row
    // as the painted spinner.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(face->child(row)->state().busy, row == 1) << row;
    EXPECT_TRUE(face->child(0)->state().selected);

    // Painted: the spinner's corner of the running row differs from the others'.
    QImage shot = chats->view()->viewport()->grab().toImage();
    // Cuts the spinner's place out of a single grab. Asking the delegate for the rectangle keeps
    // the test in step with where it paints.
    auto spinnerArea = [&](int row) {
        QRect area = ThreadRowDelegate::spinnerRect(chats->view()->visualRect(chats->rows().index(row)));
        return shot.copy(area);
    };
    EXPECT_NE(spinnerArea(1), spinnerArea(2));
    EXPECT_EQ(spinnerArea(0).pixelColor(6, 6), shot.pixelColor(ThreadRowDelegate::spinnerRect(
        chats->view()->visualRect(chats->rows().index(0))).topLeft())) << "no spinner in the current row";
    // In a row without a spinner the middle of the area has the same colour as its corner.
    EXPECT_EQ(spinnerArea(2).pixelColor(0, 0), spinnerArea(2).pixelColor(6, 6)) << "no spinner in a quiet row";

    // Ends the run before the server and the list go, and every row must then drop its working
    // flag.
    sidekick().stop();
    drainEvents();
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(chats->rows().index(row).data(ThreadRows::workingRole).toBool());
}

TEST_F(SidekickLists, ThePagesChatViewHoldsTheListAndTheOthersTheMenu) {
    makeChats(2);
    SidekickChatView page(*context, ChatStyle::page);
    // The page holds the full list in a column of fixed width and no menu. The floating and docked
    // forms hold the menu instead and never both.
    ThreadList* column = testing::descendant<ThreadList>(page);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->width(), 230);
    EXPECT_EQ(testing::descendant<ThreadMenu>(page), nullptr);
    for (ChatStyle style : {ChatStyle::floating, ChatStyle::panel}) {
        SidekickChatView view(*context, style);
        EXPECT_EQ(testing::descendant<ThreadList>(view), nullptr);
        ThreadMenu* menu = testing::descendant<ThreadMenu>(view);
        ASSERT_NE(menu, nullptr);
        // The label must be right from the moment the view is made: the newest chat is current, so
        // it reads "Chat 2".
        EXPECT_EQ(menu->label(), "Chat 2");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(menu)->role(), QAccessible::ButtonMenu);
    }
}

}  // namespace
}  // namespace kelvo::app
