// The window shell: badges, the footer strip, the page switch, menus and
// shortcuts, the inspector column and the error alert.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/history/register_history.h"
#include "KelvoMacApp/pages/large_files/register_large_files.h"
#include "KelvoMacApp/shell/about_box.h"
#include "KelvoMacApp/shell/app_commands.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/placeholder_page.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/menu_bar_builder.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/sidebar.h"
#include "KelvoMacApp/shell/sidebar_badges.h"
#include "KelvoMacApp/shell/sidebar_footer.h"
#include "KelvoMacApp/shell/sidebar_row.h"
#include "KelvoMacApp/shell/window_layout.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "platform/desktop/qt/message_box_alerts.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::junkCategory;
using testing::junkItem;

QStringList visibleLabels(QWidget& root) {
    QStringList texts;
    // isVisibleTo() asks whether the label would show if root were shown. That lets tests use this
    // on widgets such as a SidebarFooter that they don't show, while labels hidden inside root are
    // still left out.
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    return texts;
}

// The badges come from the features' registrations.
TEST(SidebarBadges, SizesOfMovableJunkAndUngroupedCounts) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    registerHistoryViews(f.registry);
    registerLargeFilesViews(f.registry);
    f.build();
    AppModel& model = *f.model;
    f.scanJunk({
        junkCategory("advice", CategoryGroup::system, {junkItem("/a", 5, false)}, CategoryAction::adviceOnly),
        junkCategory("zero", CategoryGroup::developer, {junkItem("/z", 0, false)}),
        junkCategory("ai", CategoryGroup::ai, {junkItem("/m", 1'500'000, false)}),
    });
    EXPECT_EQ(sidebarBadge(model, f.registry, Page::system), std::nullopt) << "advice only never counts";
    // The developer page's own category adds 0 bytes and the ai category adds 1,500,000, so items
    // of the ai group count on this page. The size uses decimal units: 1,500,000 bytes reads "1.5
    // MB".
    EXPECT_EQ(sidebarBadge(model, f.registry, Page::developer), "1.5 MB");
    // History counts only the batches with something left to put back.
    client::HistoryBatch done{};
    client::HistoryBatch open = done;
    open.restorable = 1;
    // 1234 batches can be put back, and seven finished ones are placed among them from index 3.
    // The badge must skip those seven rather than show 1241, and it writes the number without a
    // thousands separator.
    std::vector<client::HistoryBatch> batches(1234, open);
    batches.insert(batches.begin() + 3, 7, done);
    f.loadHistory(batches);
    EXPECT_EQ(sidebarBadge(model, f.registry, Page::history), "1234");
    f.loadHistory({done});
    EXPECT_EQ(sidebarBadge(model, f.registry, Page::history), std::nullopt);
    EXPECT_EQ(sidebarBadge(model, f.registry, Page::largeFiles), std::nullopt);
    // The text of a registered badge is shown as it is: "0" is a badge, and only an empty optional
    // means none.
    f.registry.registerBadge(Page::network, [](AppModel&) { return std::optional<std::string>("0"); });
    EXPECT_EQ(sidebarBadge(model, f.registry, Page::network), "0");
}

// "About Kelvo" used to show the bare name.
TEST(AboutKelvo, ShowsTheNameTheVersionAndTheRulesCreditReadably) {
    testing::WidgetFixture f;
    f.build();
    f.registry.setAppVersion("2.3.4");
    auto commands = appCommands(*f.context, [] {}, [] {});
    auto about = std::find_if(commands.begin(), commands.end(), [](const Command& c) { return c.id == "about"; });
    ASSERT_NE(about, commands.end());
    QStringList seen;
    int smallest = 100;
    // about->run() blocks in the modal box's own event loop, so the check is queued beforehand and
    // fires inside that loop. Accepting the box lets run() return.
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<AboutBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (auto* label : {box->name(), box->version(), box->credit()}) {
            seen << label->text();
            // QFontInfo reports the size of the font in use, which works for sizes set in points
            // too, where QFont::pixelSize() gives -1.
            smallest = std::min(smallest, QFontInfo(label->font()).pixelSize());
        }
        box->accept();
    });
    about->run();
    // Stops before the indexing below, and also catches the case where the timer found no AboutBox
    // and left the list empty.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "Kelvo");
    EXPECT_EQ(seen[1], "Version 2.3.4");
    EXPECT_TRUE(seen[2].contains("signature-base")) << seen[2].toStdString();
    EXPECT_TRUE(seen[2].contains("Detection Rule License 1.1"));
    EXPECT_GE(smallest, 12) << "no fine print";
    // An empty version string gets wording of its own instead of a bare "Version ".
    EXPECT_EQ(aboutVersionText(""), "Version unknown");
}

TEST(SidebarFooter, ChoosesTheStripAtTheMomentItIsDrawn) {
    testing::WidgetFixture f;
    f.build();
    AppModel& model = *f.model;
    // With no agent activity and no proposal, the strip falls back to file access.
    EXPECT_EQ(footerStrip(model, f.clock.now()), FooterStrip::access);
    model.runner().logAgent("Claude", "listed junk", "");
    f.clock.advance(std::chrono::seconds(61));
    model.runner().setAgentServerPort(4242);
    // The server is running here, so the age of the line is what rules it out. At 10 seconds,
    // below, the same line does show.
    EXPECT_EQ(footerStrip(model, f.clock.now()), FooterStrip::access) << "61 s old";
    model.runner().logAgent("Claude", "listed junk", "");
    f.clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(footerStrip(model, f.clock.now()), FooterStrip::activity);
    // The line is still just 10 seconds old, so this shows that recent activity counts only while
    // the server has a port.
    model.runner().setAgentServerPort(std::nullopt);
    EXPECT_EQ(footerStrip(model, f.clock.now()), FooterStrip::access) << "server stopped";
    model.runner().queueProposal(AgentProposal{.plan = {}, .client = "Claude", .reason = {}});
    model.runner().queueProposal(AgentProposal{.plan = {}, .client = "Cursor", .reason = {}});
    // A waiting proposal wins even though the server is stopped.
    EXPECT_EQ(footerStrip(model, f.clock.now()), FooterStrip::review);

    SidebarFooter footer(*f.context);
    // With two proposals queued, the strip names the client of the first one.
    EXPECT_TRUE(visibleLabels(footer).contains("Claude is waiting for your review"));
    // Opens the first proposal. The first closeReview() turns it down and opens the second, and
    // the next call closes that one, so nothing is left waiting and the strip returns to file
    // access.
    model.runner().showNextProposal();
    model.runner().closeReview("");  // turned down: the next opens
    model.runner().closeReview("");
    testing::drainEvents();
    EXPECT_TRUE(visibleLabels(footer).contains("File access off"));
    for (auto* button : footer.findChildren<QAbstractButton*>())
        EXPECT_NE(button->text(), "Turn on") << "no setting here grants file access";
}

// Every agent call logs a line: the strip is made again only when its text changes.
TEST(SidebarFooter, KeepsItsStripForTheSameLineAndFollowsANewOne) {
    testing::WidgetFixture f;
    f.build();
    AppModel& model = *f.model;
    model.runner().setAgentServerPort(4242);
    model.runner().logAgent("Claude", "Read status", "");
    SidebarFooter footer(*f.context);
    // A QPointer turns null when its object is destroyed. It tells whether the strip kept its
    // label or was built again, which comparing texts couldn't show.
    QPointer<QLabel> line;
    for (auto* label : footer.findChildren<QLabel*>())
        if (label->text() == "Claude: Read status") line = label;
    ASSERT_TRUE(line);
    // Three more identical entries: each is a change in the log, yet the text on screen stays the
    // same.
    for (int call = 0; call < 3; ++call) model.runner().logAgent("Claude", "Read status", "");
    testing::drainEvents();
    EXPECT_TRUE(line) << "the same line again leaves the strip as it is";

    model.runner().logAgent("Claude", "Scan for junk", "");
    testing::drainEvents();
    // The old label is gone, so the strip was replaced and not just given new text.
    EXPECT_FALSE(line);
    EXPECT_TRUE(visibleLabels(footer).contains("Claude: Scan for junk"));
    model.runner().setAgentServerPort(std::nullopt);
    testing::drainEvents();
    EXPECT_EQ(footer.strip(), FooterStrip::access);
    EXPECT_TRUE(visibleLabels(footer).contains("File access off"));
}

TEST(WindowLayout, AssistantDockingKeepsTheInspectorAndPhotosHasNoPlanBar) {
    testing::WidgetFixture f;
    f.build();
    AppModel& model = *f.model;
    constexpr int kWide = 1440 - 221;
    // One node in the basket is enough for the plan bar. It stays there for the next check, so on
    // the photos page the bar is missing because of the page, not because of an empty plan.
    model.basket().toggle(testing::mapNode(1, 0, "/x", 1), false);
    EXPECT_TRUE(windowLayout(model, kWide).planBar);
    model.setPage(Page::photos);
    EXPECT_FALSE(windowLayout(model, kWide).planBar);
    model.sidekick().setMode(Sidekick::Mode::docked);
    // At 1440 - 221 = 1219 pixels, the inspector and the docked sidekick both have room, so
    // docking must not push the inspector out.
    EXPECT_TRUE(windowLayout(model, kWide).inspector);
    EXPECT_TRUE(windowLayout(model, kWide).sidekickDocked);
    model.setPage(Page::sidekick);
    WindowLayout onAssistant = windowLayout(model, kWide);
    // The mode is still docked, but on the sidekick's own page neither the corner form nor the
    // docked form may appear beside it.
    EXPECT_FALSE(onAssistant.sidekickCorner || onAssistant.sidekickDocked);
}

// Keeps building apart from opening, so a test can register views, set preferences or make the
// engine fail first and then call open().
struct RootFixture : testing::WidgetFixture {
    std::unique_ptr<RootWindow> window;
    void open() {
        build();
        window = std::make_unique<RootWindow>(*context);
        window->show();
        // Key shortcuts go to the active window, so without this the simulated key presses might
        // not trigger menu actions.
        window->activateWindow();
        testing::drainEvents();
    }
    QString pageTitle() const {
        // Reads the title from the first label in the page's header. A page without a PageHeader
        // gives an empty string, not a crash.
        auto* header = testing::descendant<PageHeader>(*window->pageView());
        return header ? header->findChild<QLabel*>()->text() : QString{};
    }
};

TEST(RootWindow, ShortcutsFollowTheSidebarOrderAndUnbuiltPagesShowAPlaceholder) {
    RootFixture f;
    f.open();
    EXPECT_EQ(f.pageTitle(), "Overview");
    EXPECT_EQ(f.window->windowTitle(), "Overview");
    // The number is the row's place in the sidebar: system junk is third, after the overview and
    // the sidekick.
    QTest::keyClick(f.window.get(), Qt::Key_3, Qt::ControlModifier);
    testing::drainEvents();
    EXPECT_EQ(f.model->page(), Page::system);
    EXPECT_EQ(f.pageTitle(), "System junk");
    // This test registers no view for the page, so the placeholder stands in, yet the title above
    // still comes from the page's registration.
    EXPECT_NE(dynamic_cast<PlaceholderPage*>(f.window->pageView()), nullptr);
    QTest::keyClick(f.window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(f.model->page(), Page::sidekick);
    // The digits 1 to 9 cover the first nine rows. Network and history are tenth and eleventh, so
    // they get an empty key sequence.
    EXPECT_EQ(f.window->menus()->action("go.history")->shortcut(), QKeySequence());
    EXPECT_EQ(f.window->menus()->action("go.network")->shortcut(), QKeySequence());

    auto* sidebar = testing::descendant<Sidebar>(*f.window);
    sidebar->row(Page::largeFiles)->click();
    testing::drainEvents();
    EXPECT_EQ(f.model->page(), Page::largeFiles);
    EXPECT_EQ(f.window->windowTitle(), "Large files");
}

TEST(RootWindow, MenuTitlesAndEnabledStatesFollowTheModel) {
    RootFixture f;
    registerCleanupViews(f.registry);  // "Scan again"
    // Closed before the window opens, so that the scan started below stays unfinished until
    // openGate(). Otherwise it could end before the disabled state is checked.
    f.engine->closeGate();
    f.open();
    MenuBarBuilder& menus = *f.window->menus();
    // No updater here, so no command that could only do nothing.
    EXPECT_EQ(menus.action("checkForUpdates"), nullptr);
    EXPECT_EQ(menus.action("sidekick.toggle")->text(), "Show Sidekick");
    menus.action("sidekick.toggle")->trigger();
    testing::drainEvents();
    EXPECT_EQ(menus.action("sidekick.toggle")->text(), "Hide Sidekick");

    f.model->cleanup().scanCleanup();
    testing::drainEvents();
    EXPECT_FALSE(menus.action("scanAgain")->isEnabled());
    f.engine->openGate();
    // Waits for the scan to finish, and the following drain lets the menu take up the new state.
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->cleanup().cleanupState().isDone(); }));
    testing::drainEvents();
    EXPECT_TRUE(menus.action("scanAgain")->isEnabled());

    EXPECT_TRUE(f.window->inspectorColumn()->isVisible());
    // The shortcut must change all three together: the model's flag, the column's visibility and
    // the menu title, which then offers the opposite action.
    QTest::keyClick(f.window.get(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    testing::drainEvents();
    EXPECT_FALSE(f.model->showInspector());
    EXPECT_FALSE(f.window->inspectorColumn()->isVisible());
    EXPECT_EQ(menus.action("inspector")->text(), "Show Inspector");
}

TEST(RootWindow, EngineFailureReplacesOnlyThePageArea) {
    RootFixture f;
    f.engineFails = true;
    f.open();
    EXPECT_TRUE(visibleLabels(*f.window->pageView()).contains("Kelvo couldn't start its engine"));
    EXPECT_TRUE(visibleLabels(*f.window->pageView()).contains(R"(Failed(message: "Permission denied"))"));
    // Changing the page must not bring back a normal page while the engine is missing. The
    // sidebar, checked below, stays.
    f.model->setPage(Page::storage);
    testing::drainEvents();
    EXPECT_TRUE(visibleLabels(*f.window->pageView()).contains("Kelvo couldn't start its engine"));
    EXPECT_NE(testing::descendant<Sidebar>(*f.window), nullptr);
}

TEST(RootWindow, ErrorsShowInOneAlertThatClearsTheMessage) {
    RootFixture f;
    f.open();
    f.model->reportError(std::string{});
    testing::drainEvents();
    // What counts is whether the optional holds a string, not whether that string has text.
    EXPECT_EQ(f.alerts.shown, 1) << "an empty message still alerts";
    EXPECT_EQ(f.alerts.title, "Something went wrong");
    // Closing the alert is what clears the model's message. The next report then starts from an
    // empty state and is shown as a new alert.
    f.alerts.close();
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    f.model->reportError(std::string("Couldn't read ~/<b>x</b>"));
    testing::drainEvents();
    // The alert receives the text unchanged, markup included. Showing it literally is the message
    // box's part, tested next.
    EXPECT_EQ(f.alerts.message, "Couldn't read ~/<b>x</b>");
}

TEST(MessageBoxAlerts, ShowOutsideTextAsPlainText) {
    QWidget window;
    window.show();
    // Makes this the active window before the alert is shown. The box is then looked up as its
    // child.
    QApplication::setActiveWindow(&window);
    platform::MessageBoxAlerts alerts;
    bool closed = false;
    alerts.show("Something went wrong", "<b>x</b>", [&] { closed = true; });
    testing::drainEvents();
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    // Qt's default, AutoText, would guess from the tags that this is rich text and show a bold x
    // instead of the characters.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), "<b>x</b>");
    // The informative text sits in a label of its own inside the box, so the box's textFormat
    // alone doesn't prove how that text is drawn.
    for (auto* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    box->button(QMessageBox::Ok)->click();
    testing::drainEvents();
    EXPECT_TRUE(closed);
}

TEST(MessageBoxAlerts, QuestionsDefaultToTheGivenButtonAndAnswerOnce) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    platform::MessageBoxAlerts alerts;
    // Button 1, "Cancel", is both the default and the cancel button, so neither Return nor Escape
    // deletes anything. Answers are indexes into buttons: 0 for "Delete" and 1 for "Cancel".
    const platform::AlertQuestion question{.message = "Delete <b>3</b> items?",
                                           .informativeText = "They stay in Recently Deleted.",
                                           .buttons = {"Delete", "Cancel"},
                                           .defaultButton = 1,
                                           .cancelButton = 1};
    std::vector<std::optional<std::size_t>> answers;
    alerts.ask(question, [&](std::optional<std::size_t> index) { answers.push_back(index); });
    testing::drainEvents();
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "Cancel");
    // Escape must answer with the index in cancelButton, here 1, not with an empty optional.
    QTest::keyClick(box, Qt::Key_Escape);
    testing::drainEvents();
    // Exactly one answer: closing the box after the key press must not call the callback again.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<std::size_t>(1));

    // The first box had the focus, so the window is made active again before the second question
    // looks for one.
    QApplication::setActiveWindow(&window);
    alerts.ask(question, [&](std::optional<std::size_t> index) { answers.push_back(index); });
    testing::drainEvents();
    // findChild() returns a single box, so the first one must be destroyed by now. Otherwise the
    // answered box could be found instead.
    box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    // Searches by text, because the order of buttons() needn't be the order in the question: Qt
    // arranges dialog buttons by role and platform.
    for (auto* button : box->buttons()) {
        if (button->text() == "Delete") button->click();
    }
    testing::drainEvents();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::optional<std::size_t>(0));
}

TEST(Registry, PagesRegisteredTogetherShareOneViewAndOneInspector) {
    RootFixture f;
    int made = 0;
    // One factory serves both pages, and the counter shows how often it runs.
    f.registry.registerPageView({Page::system, Page::developer}, [&](AppContext&, QWidget* parent) {
        ++made;
        return new QLabel("cleanup", parent);
    });
    int inspectors = 0;
    f.registry.registerInspector({Page::system, Page::developer}, [&](AppContext&, QWidget* parent) {
        ++inspectors;
        return new QLabel("junk inspector", parent);
    });
    f.open();
    // The window opens on the overview, which isn't among the two pages, so the inspector must not
    // be there yet.
    EXPECT_FALSE(visibleLabels(*f.window->inspectorColumn()).contains("junk inspector"));
    f.model->setPage(Page::system);
    testing::drainEvents();
    QWidget* shared = f.window->pageView();
    f.model->setPage(Page::developer);
    testing::drainEvents();
    // The same pointer and a count of 1 together show that switching between the two pages keeps
    // the widget, and with it any state it holds.
    EXPECT_EQ(f.window->pageView(), shared);
    EXPECT_EQ(made, 1);

    EXPECT_TRUE(visibleLabels(*f.window->inspectorColumn()).contains("junk inspector"));
    EXPECT_EQ(inspectors, 1);
    f.model->setPage(Page::storage);  // nothing registered for the map yet
    testing::drainEvents();
    EXPECT_FALSE(visibleLabels(*f.window->inspectorColumn()).contains("junk inspector"));
}

TEST(Registry, RegisteredCommandsJoinTheirMenuInPlace) {
    RootFixture f;
    int reviews = 0;
    // Registered before open(), because the commands are gathered into the menus when the window
    // is built. The after field holds the id of the command to follow.
    f.registry.registerCommand([&](AppContext&) {
        return Command{.id = "review", .menu = "Clean", .title = [] { return std::string("Review plan…"); },
                       .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return), .run = [&] { ++reviews; },
                       .after = "scanAgain"};
    });
    f.registry.registerCommand([](AppContext&) {
        return Command{.id = "newChat", .menu = "Go", .title = [] { return std::string("New Sidekick Chat"); },
                       .run = [] {}, .after = "sidekick.toggle"};
    });
    f.open();
    auto* palette = f.window->menus()->action("palette");
    auto* newChat = f.window->menus()->action("newChat");
    ASSERT_NE(newChat, nullptr);
    // An action's parent is the menu it was made in, so this reaches the Go menu without searching
    // for its title.
    auto* menu = qobject_cast<QMenu*>(palette->parent());
    ASSERT_NE(menu, nullptr);
    auto actions = menu->actions();
    // The new command must land between the two built-in ones: after sidekick.toggle, which it
    // names, and before palette, not at the end of the menu.
    EXPECT_LT(actions.indexOf(newChat), actions.indexOf(palette));
    EXPECT_GT(actions.indexOf(newChat), actions.indexOf(f.window->menus()->action("sidekick.toggle")));
    QTest::keyClick(f.window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(reviews, 1);
}

// What the sidebar shows top to bottom: "[header]", "[gap]" or a row's
// accessible name.
QStringList sidebarLines(Sidebar& sidebar) {
    QStringList lines;
    QLayout* rows = testing::descendant<QScrollArea>(sidebar)->widget()->layout();
    for (int i = 0; i < rows->count(); ++i) {
        QLayoutItem* item = rows->itemAt(i);
        // A spacer item has no widget, so both casts give null and control reaches the last
        // branch. A spacer of height 0, such as a stretch, adds no line, so "[gap]" stands for
        // visible space.
        if (auto* row = dynamic_cast<SidebarRow*>(item->widget()))
            lines << row->accessibleName();
        else if (auto* header = qobject_cast<QLabel*>(item->widget()))
            lines << "[" + header->text() + "]";
        else if (item->spacerItem() && item->spacerItem()->sizeHint().height() > 0)
            lines << "[gap]";
    }
    return lines;
}

TEST(Registry, ThePageRowsGiveTheSidebarItsSectionsOrderTitlesSymbolsAndRawValues) {
    RootFixture f;
    f.open();
    // The rows as they stood when each page was a case of three tables.
    struct Row {
        Page page;
        std::string_view raw, title, symbol;
    };
    // The order matters as much as the values: the index is compared with the place in the sidebar
    // and the Go menu, and it decides the shortcut.
    const std::vector<Row> expected{
        {Page::overview, "overview", "Overview", "gauge.with.dots.needle.33percent"},
        {Page::sidekick, "sidekick", "Sidekick", "sparkles"},
        {Page::system, "system", "System junk", "internaldrive"},
        {Page::developer, "developer", "Developer", "hammer"},
        {Page::photos, "photos", "Photos", "photo.on.rectangle"},
        {Page::apps, "apps", "Uninstaller", "xmark.app"},
        {Page::storage, "storage", "Storage map", "square.grid.3x3.square"},
        {Page::largeFiles, "largeFiles", "Large files", "doc.badge.ellipsis"},
        {Page::security, "security", "Security check", "checkmark.shield"},
        {Page::network, "network", "Network activity", "network"},
        {Page::history, "history", "History", "clock.arrow.circlepath"},
    };
    const auto& sidebar = f.registry.sidebar();
    // Ends the test on a mismatch, because the loop below indexes sidebar with the positions of
    // expected.
    ASSERT_EQ(sidebar.size(), expected.size());
    auto goMenu = qobject_cast<QMenu*>(f.window->menus()->action("go.overview")->parent())->actions();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Row& row = expected[i];
        SCOPED_TRACE(std::string(row.raw));
        EXPECT_EQ(sidebar[i].page, row.page);
        EXPECT_EQ(sidebar[i].title, row.title);
        EXPECT_EQ(sidebar[i].symbol, row.symbol);
        EXPECT_EQ(rawValue(row.page), row.raw);
        // Checks the way back as well, since a page kept in preferences as its raw value must lead
        // to the same page again.
        EXPECT_EQ(pageFromRaw(row.raw), row.page);
        QAction* go = f.window->menus()->action("go." + std::string(row.raw));
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(goMenu.indexOf(go), int(i)) << "the Go menu follows the sidebar";
        EXPECT_EQ(go->text().toStdString(), row.title);
        // Index 0 gives Ctrl+1 and index 8, the security check, gives Ctrl+9. Indexes 9 and 10
        // have no digit left and expect an empty sequence.
        EXPECT_EQ(go->shortcut(), i < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i))) : QKeySequence());
    }
    EXPECT_EQ(pageFromRaw("Overview"), std::nullopt) << "raw values are case-sensitive";

    EXPECT_EQ(sidebarLines(*testing::descendant<Sidebar>(*f.window)),
              QStringList({"Overview", "Sidekick", "[Clean]", "System junk", "Developer", "Photos", "Uninstaller",
                           "[Explore]", "Storage map", "Large files", "[Protect]", "Security check",
                           "Network activity", "[gap]", "History"}));
}

TEST(Registry, APageRegisteredAgainTakesItsNewPlaceAndAnEmptySectionHasNoHeader) {
    RootFixture f;
    // Builds the context without opening a window, so the changed registrations below are in place
    // before RootWindow reads them.
    f.build();
    // Position 1 in the bottom section puts photos after history, which makes it the last row.
    f.registry.registerPage({.page = Page::photos, .title = "Photos", .symbol = "photo.on.rectangle",
                             .section = SidebarSection::bottom, .position = 1});
    // Storage and large files were the two pages under "[Explore]". Moving both to the top empties
    // that section, so its header must disappear.
    f.registry.registerPage({.page = Page::storage, .title = "Storage map", .symbol = "square.grid.3x3.square",
                             .section = SidebarSection::top, .position = 5});
    f.registry.registerPage({.page = Page::largeFiles, .title = "Large files", .symbol = "doc.badge.ellipsis",
                             .section = SidebarSection::top, .position = 6});
    f.window = std::make_unique<RootWindow>(*f.context);
    testing::drainEvents();
    // Still eleven: registering a page again replaces its row and doesn't add a second one.
    EXPECT_EQ(f.registry.sidebar().size(), 11u);
    EXPECT_EQ(sidebarLines(*testing::descendant<Sidebar>(*f.window)),
              QStringList({"Overview", "Sidekick", "Storage map", "Large files", "[Clean]", "System junk",
                           "Developer", "Uninstaller", "[Protect]", "Security check", "Network activity", "[gap]",
                           "History", "Photos"}));
    // Shortcuts follow the new order. Storage moves from seventh to third and gets Ctrl+3, while
    // photos, now eleventh, loses its digit.
    EXPECT_EQ(f.window->menus()->action("go.storage")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
    EXPECT_EQ(f.window->menus()->action("go.photos")->shortcut(), QKeySequence());
}

TEST(RootWindow, StartPageFromPreferences) {
    RootFixture f;
    // Holds the page's raw value and is set before open(), since the start page is expected as
    // soon as the window appears.
    f.defaults.values["KelvoPage"] = "largeFiles";
    f.open();
    EXPECT_EQ(f.pageTitle(), "Large files");
}

}  // namespace
}  // namespace kelvo::app
