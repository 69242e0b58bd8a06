// The "Agents" settings tab, and agents' texts where the window shows them:
// the review sheet, its keyboard guard and the sidebar's footer.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "KelvoMacApp/model/agents/agent_text.h"
#include "KelvoMacApp/pages/agents/agents_settings.h"
#include "KelvoMacApp/pages/agents/register_agents.h"
#include "KelvoMacApp/plan/plan_review_sheet.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/sidebar_footer.h"
#include "KelvoMacApp/tests/planning_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

// Builds the settings pane, the review sheet and the sidebar footer on a fixture model, without
// the main window, and reads back what they show. A test changes the model or clicks a widget,
// lets pending events run where the view follows the model that way, and then compares labels,
// rows, clipboard or stored settings. Other tests call the text and setup helpers directly. The
// sheet tests hold the engine's run open, so that a confirmed plan can still be seen working.
struct CountingAttentionForViews : Attention {
    void request() override { ++requests; }
    int requests = 0;
};

using testing::drainEvents;
using testing::waitUntil;

// Asks whether a label would be visible if the root were shown. Most tests never show their
// widget, so plain isVisible would leave the list empty.
QStringList visibleLabels(QWidget& root) {
    QStringList texts;
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    return texts;
}

// Keeps its own pointer to the engine it hands to the base fixture, so a test can hold and release
// runs. The engine has to be in place before build is called.
struct AgentsViewsFixture : testing::WidgetFixture {
    std::shared_ptr<testing::PlanningEngine> planning = std::make_shared<testing::PlanningEngine>();
    AgentsViewsFixture() {
        engine = planning;
        build();
    }
};

TEST(AgentsSettingsPane, StatusRowInItsThreeForms) {
    AgentsViewsFixture f;
    AgentsSettings pane(*f.context, "/opt/Kelvo.app");
    EXPECT_FALSE(pane.status()->isVisibleTo(&pane));
    EXPECT_FALSE(pane.allowToggle()->isChecked());
    EXPECT_TRUE(visibleLabels(pane).contains(
        "Agents such as Claude Code, Claude Desktop and Cursor can scan, map and propose cleanups over MCP. Only you "
        "can move anything to the Trash, here in Kelvo. The connection never leaves this computer."));

    // The first port lies above the last, so there is no port to try, and with no fallback the
    // start fails on any machine.
    f.model->agents().setUp(AgentServerSetup{.options = {.firstPort = 1, .lastPort = 0, .http = {}, .fallback = mcp::PortFallback::none}});
    f.model->agents().setAgentsEnabled(true);  // an empty range: the start fails
    drainEvents();
    EXPECT_TRUE(pane.allowToggle()->isChecked()) << "the switch shows the stored setting";
    ASSERT_TRUE(f.model->agents().agentServerError());
    EXPECT_TRUE(pane.status()->isVisibleTo(&pane));
    EXPECT_EQ(pane.status()->text().toStdString(), *f.model->agents().agentServerError());

    // Only the port is set; no server listens. A known port takes the place of the error in the
    // row, the third form after hidden and failed.
    f.model->runner().setAgentServerPort(47320);
    drainEvents();
    EXPECT_EQ(pane.status()->text(), "On · 127.0.0.1:47320");
}

TEST(AgentsSettingsPane, TheSwitchWritesTheSettingAndStartsTheServer) {
    AgentsViewsFixture f;
    // Port 0 lets the system choose a free one, so the test can't collide with a server already
    // running. The number has to be read back from the model, as below.
    f.model->agents().setUp(AgentServerSetup{.options = {.firstPort = 0, .lastPort = 0, .http = {}}});
    AgentsSettings pane(*f.context, "/opt/Kelvo.app");
    pane.allowToggle()->click();
    EXPECT_EQ(f.defaults.string("Kelvo.AgentsEnabled"), "true");
    ASSERT_TRUE(f.model->runner().agentServerPort());
    drainEvents();
    EXPECT_EQ(pane.status()->text(), "On · 127.0.0.1:" + QString::number(*f.model->runner().agentServerPort()));
    pane.allowToggle()->click();
    EXPECT_EQ(f.defaults.string("Kelvo.AgentsEnabled"), "false");
    // Turning the switch off takes the port away as well as storing the setting.
    EXPECT_FALSE(f.model->runner().agentServerPort());
}

TEST(AgentsSettingsPane, CopyRowsPutTheirTextsOnTheClipboard) {
    AgentsViewsFixture f;
    AgentsSettings pane(*f.context, "/opt/Kelvo.app");
    QTest::mouseClick(pane.copyButton(0), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "claude mcp add kelvo -- \"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp\"");
    EXPECT_EQ(pane.copyButton(0)->text(), "Copied");
    EXPECT_EQ(pane.copyButton(1)->text(), "Copy");
    // The accessible name is set apart from the button's text and has to change with it, or a
    // screen reader would go on offering to copy.
    auto name = [&](int row) { return QAccessible::queryAccessibleInterface(pane.copyButton(row))->text(QAccessible::Name); };
    EXPECT_TRUE(name(0).startsWith("Copied ")) << "a screen reader hears it was copied: " << name(0).toStdString();
    EXPECT_TRUE(name(1).startsWith("Copy ")) << name(1).toStdString();
    QTest::mouseClick(pane.copyButton(1), Qt::LeftButton);
    const QString json = QGuiApplication::clipboard()->text();
    EXPECT_EQ(json, "{\n  \"mcpServers\": {\n    \"kelvo\": { \"command\": \"/opt/Kelvo.app/Contents/MacOS/kelvo-mcp\" }\n  }\n}");
    EXPECT_EQ(json.split('\n').size(), 5);
    // Copying the second row takes the mark off the first: "Copied" belongs to the row whose text
    // was copied last.
    EXPECT_EQ(pane.copyButton(0)->text(), "Copy");
    EXPECT_EQ(pane.copyButton(1)->text(), "Copied");
}

TEST(AgentsSettingsPane, ShowsTheNewest30LinesAndAnEmptyDetailAlone) {
    AgentsViewsFixture f;
    AgentsSettings pane(*f.context, "/opt/Kelvo.app");
    EXPECT_TRUE(pane.showsNothingYet());
    EXPECT_TRUE(pane.activityRows().empty());
    for (int i = 0; i < 45; ++i) f.model->runner().logAgent("Claude", "Listed items", "cat " + std::to_string(i));
    // The newest of 46 lines, with an empty detail and a right-to-left override in the name. The
    // pane shows that control character as a space.
    f.model->runner().logAgent("Cursor\u202E", "Read status", "");
    drainEvents();
    EXPECT_FALSE(pane.showsNothingYet());
    auto rows = pane.activityRows();
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_TRUE(rows[0].endsWith("|Cursor |Read status")) << rows[0].toStdString();
    // Rows run from newest to oldest, so the last of the 45 numbered lines comes second. Its
    // detail follows a dot, which the row above leaves out because it has none.
    EXPECT_TRUE(rows[1].endsWith("|Claude|Listed items · cat 44")) << rows[1].toStdString();
    // Locale data differ in the space before PM, which may be the narrow U+202F or a plain one, so
    // both are accepted.
    EXPECT_TRUE(rows[0].startsWith("10:13\u202FPM|") || rows[0].startsWith("10:13 PM|")) << rows[0].toStdString();  // short style
}

TEST(AgentsSettingsPane, RegisteredAsTheLastTab) {
    AgentsViewsFixture f;
    registerAgentsViews(f.registry, "/opt/Kelvo.app");
    ASSERT_FALSE(f.registry.settingsTabs().empty());
    EXPECT_EQ(f.registry.settingsTabs().back().title, "Agents");
}

TEST(AgentServerVersion, TheAppFoldersShortVersionStringOrDev) {
    QTemporaryDir folder;
    const std::filesystem::path app = folder.filePath("Kelvo.app").toStdString();
    std::filesystem::create_directories(app / "Contents");
    CountingAttentionForViews attention;
    EXPECT_EQ(agentServerSetup(app.string(), attention).version, "dev") << "no Info.plist";
    auto write = [&](const char* entries) {
        // Opening the file anew empties it, so each call leaves one complete plist. The stream
        // closes at the end of the statement, before the version is read.
        std::ofstream(app / "Contents/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries << "</dict></plist>\n";
    };
    write("<key>CFBundleShortVersionString</key><integer>3</integer>");
    EXPECT_EQ(agentServerSetup(app.string(), attention).version, "dev") << "not a string";
    write("<key>CFBundleShortVersionString</key><string>1.4.2</string>");
    AgentServerSetup setup = agentServerSetup(app.string(), attention);
    EXPECT_EQ(setup.version, "1.4.2");
    // The setup holds a pointer to the attention object, not a copy, so the object has to outlive
    // it.
    EXPECT_EQ(setup.attention, &attention);
}

TEST(AgentConnectionTexts, APathThatCouldRunSomethingElseIsQuoted) {
    // Inside double quotes a shell still acts on the quote, the dollar sign, the backquote and the
    // backslash. Each gets a backslash, so $HOME stays part of the path and isn't expanded.
    EXPECT_EQ(claudeCodeCommand(R"(/a "b" $HOME `x` \y)"), R"(claude mcp add kelvo -- "/a \"b\" \$HOME \`x\` \\y")");
    // JSON has its own rules: the quote, the backslash and the line break are escaped, and the
    // shell's other signs need nothing.
    EXPECT_EQ(mcpServerJSON("/a\"b\\c\n"),
              "{\n  \"mcpServers\": {\n    \"kelvo\": { \"command\": \"/a\\\"b\\\\c\\n\" }\n  }\n}");
    EXPECT_EQ(bridgePath("/opt/Kelvo.app"), "/opt/Kelvo.app/Contents/MacOS/kelvo-mcp");
}

TEST(AgentTexts, OneLineForNamesAndReplacementsInPaths) {
    // Line breaks, tabs and direction controls turn into spaces, so a client's name can't start a
    // second line or reverse the text after it.
    EXPECT_EQ(shownAgentLine("Claude\nCode\u2028x\u202Ey\u2066z\tq"), "Claude Code x y z q");
    // In a path the same characters become U+FFFD instead of a space, so the person sees that
    // something odd stands there. A byte that isn't valid UTF-8, as below, is shown the same way.
    EXPECT_EQ(shownAgentPath("/h/a\nb\u202Ec"), "/h/a\uFFFDb\uFFFDc");
    EXPECT_EQ(shownAgentPath("/h/\xFF"), "/h/\uFFFD");
    EXPECT_EQ(shownAgentLine("plain"), "plain");
}

TEST(AgentTextsShown, TheSheetAndTheSidebarShowAgentTextsOnOneLine) {
    AgentsViewsFixture f;
    client::CleanupPlan plan{"p1", 5, 0, "mcp:Cl\nau\u202Ede", {{"/h/a\nb", 5, std::nullopt}}, {}};
    f.model->runner().queueProposal(AgentProposal{.plan = plan, .client = "Cl\nau\u202Ede", .reason = "why\u2028not"});
    // The proposal has to be under review before the sheet is built, since the client and the
    // reason come from the proposal and not from the plan.
    f.model->runner().showNextProposal();
    drainEvents();
    PlanReviewSheet sheet(*f.context, plan);
    QStringList texts = visibleLabels(sheet);
    EXPECT_TRUE(texts.contains("Proposed by Cl au de")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("“why not”"));
    auto* list = sheet.findChild<QAbstractItemView*>();
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) rows << list->model()->index(row, 0).data().toString();
    EXPECT_TRUE(rows.contains("/h/a\uFFFDb, 5 bytes")) << rows.join(" | ").toStdString();
    // The replacement is for display alone. The plan keeps the path with its line break, which is
    // the file's real name.
    EXPECT_EQ(plan.items[0].path, "/h/a\nb");

    // The first review is closed so that the plan queued next is merely waiting, which is the
    // state the footer announces.
    f.model->runner().closeReview("p1");
    f.model->runner().queueProposal(AgentProposal{.plan = plan, .client = "Cl\nau\u202Ede", .reason = {}});
    drainEvents();
    SidebarFooter footer(*f.context);
    EXPECT_TRUE(visibleLabels(footer).contains("Cl au de is waiting for your review"));
}

TEST(AgentProposalSheet, NoKeyboardConfirmationInItsFirstSecond) {
    AgentsViewsFixture f;
    client::CleanupPlan plan{"p1", 5, 0, "mcp:Claude", {{"/h/a", 5, std::nullopt}}, {}};
    f.model->runner().queueProposal(AgentProposal{.plan = plan, .client = "Claude", .reason = {}});
    f.model->runner().showNextProposal();
    PlanReviewSheet sheet(*f.context, plan);
    sheet.show();
    StyledButton* confirm = nullptr;
    for (auto* button : sheet.findChildren<StyledButton*>())
        if (button->text() == "Move to Trash") confirm = button;
    ASSERT_NE(confirm, nullptr);
    f.planning->runsHeld = true;  // a confirmed plan keeps running: planWorking tells
    // Return and Enter go to the sheet itself and Space to the focused button, two separate ways
    // to confirm, and both must be blocked. Otherwise a key meant for another window could approve
    // a plan that has just popped up.
    QTest::keyClick(&sheet, Qt::Key_Return);
    QTest::keyClick(&sheet, Qt::Key_Enter);
    confirm->setFocus();
    QTest::keyClick(confirm, Qt::Key_Space);
    drainEvents();
    EXPECT_FALSE(f.model->runner().planWorking()) << "nothing ran from the keyboard";

    // Waits out the quiet time with 100 ms to spare, so a slow timer doesn't make the next key
    // arrive too early.
    QTest::qWait(int(PlanReviewSheet::kKeyboardQuietMs) + 100);
    QTest::keyClick(confirm, Qt::Key_Space);
    EXPECT_TRUE(f.model->runner().planWorking()) << "after a second the keyboard confirms";
    // The held run has to be let go and finish before the fixture goes away.
    f.planning->release();
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().planWorking(); }));
}

TEST(AgentProposalSheet, AClickConfirmsAtOnce) {
    AgentsViewsFixture f;
    client::CleanupPlan plan{"p1", 5, 0, "mcp:Claude", {{"/h/a", 5, std::nullopt}}, {}};
    f.model->runner().queueProposal(AgentProposal{.plan = plan, .client = "Claude", .reason = {}});
    f.model->runner().showNextProposal();
    PlanReviewSheet sheet(*f.context, plan);
    sheet.show();
    // Holding the run keeps planWorking true after the click; otherwise the run could be over
    // before the check. The click comes right after show, as the quiet time applies to keys and
    // not to the mouse.
    f.planning->runsHeld = true;
    for (auto* button : sheet.findChildren<StyledButton*>())
        if (button->text() == "Move to Trash") QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(f.model->runner().planWorking());
    f.planning->release();
    ASSERT_TRUE(waitUntil([&] { return !f.model->runner().planWorking(); }));
}

}  // namespace
}  // namespace kelvo::app
