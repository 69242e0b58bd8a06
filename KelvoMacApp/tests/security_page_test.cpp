// The security page, its rows and the finding inspector on scripted reports:
// what each state shows, the meta and count texts, the sections of each mode,
// the action buttons, the inspector's blocks and the sidebar badge.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QApplication>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "KelvoMacApp/pages/security/finding_inspector.h"
#include "KelvoMacApp/pages/security/malware_section.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/security/security_list.h"
#include "KelvoMacApp/pages/security/security_page.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/pages/security/finding_action_button.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/wrapping_text.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "KelvoMacCore/locale_date.h"
#include "test-support/scratch_dir.h"
#include "KelvoSecurity/settings_pane.h"

namespace kelvo::app {
namespace {

using security::Area;
using security::Finding;
using security::FindingAction;
using security::SecurityReport;
using security::Severity;
using testing::drainEvents;
using testing::waitUntil;

// 10:42:13 UTC.
const security::Date kAt = security::Date(std::chrono::seconds(1'765'881'733));

// The title and detail are built from the id, so a test that passes "login.bad" can look for
// "Title of login.bad" in rows, menus and the inspector. The path starts empty; a test that needs
// one sets it on the returned value.
Finding finding(std::string id, Area area, Severity severity, std::vector<std::string> facts = {},
                std::vector<FindingAction> actions = {}) {
    // id is copied here and read twice more below, so it must not be moved, while facts and
    // actions are used once and can be.
    return Finding{.id = id,
                   .area = area,
                   .severity = severity,
                   .title = "Title of " + id,
                   .detail = "Detail of " + id,
                   .facts = std::move(facts),
                   .path = std::nullopt,
                   .actions = std::move(actions)};
}

// Each scripted report carries the same date, kAt, so every meta line built from one reads 10:42.
// An area in skipped maps to the reason the scanner would give for leaving it out.
SecurityReport report(std::vector<Finding> findings, std::map<Area, std::string> skipped = {}) {
    return SecurityReport{.findings = std::move(findings), .checkedAt = kAt, .skipped = std::move(skipped)};
}

// A widget fixture whose security check answers `answer`, held while `hold`.
struct SecurityFixture : testing::WidgetFixture {
    // The state shared between the test's thread and the scan. The lock guards both hold and
    // answer, and changed wakes a scan that waits for hold to become false.
    struct Script {
        std::mutex lock;
        std::condition_variable changed;
        bool hold = false;
        SecurityReport answer;
    };
    // Held by shared pointer because the scan function below keeps its own copy, so the script
    // lives on for as long as that function does, even past the fixture.
    std::shared_ptr<Script> script = std::make_shared<Script>();

    SecurityFixture() {
        // Progress is reported before the wait, so a held check has already announced the apps
        // area and the tests can wait for "Checking apps…". The answer is read only after the wait
        // ends, which lets a test change it while the check is held.
        securityScan = [script = script](const security::SecurityEnvironment&, security::FullDiskAccess,
                                         const std::function<void(Area)>& progress) {
            progress(Area::apps);
            std::unique_lock guard(script->lock);
            // The wait gives up the lock while it sleeps, so hold() and answer() can get in. The
            // predicate is tested again on each wake, so a notification sent while hold is still
            // true releases nothing.
            script->changed.wait(guard, [&] { return !script->hold; });
            return script->answer;
        };
        registerSecurityViews(registry);
        build();
    }
    // Call hold(true) before the check starts. The scan looks at the flag once it has reported its
    // area, and a check that finds it false runs straight through. Passing false wakes a waiting
    // scan.
    void hold(bool held) {
        std::lock_guard guard(script->lock);
        script->hold = held;
        script->changed.notify_all();
    }
    // Takes effect for a check that is held or not yet started, because the scan copies the answer
    // as its last step. To script a held check, call this before hold(false), or the scan may
    // return the earlier answer.
    void answer(SecurityReport next) {
        std::lock_guard guard(script->lock);
        script->answer = std::move(next);
    }
    // Runs a check on `next` to its end.
    void check(SecurityReport next) {
        answer(std::move(next));
        // The state turns to scanning before this call returns, so the wait below can't be
        // satisfied by the done state of an earlier check. The check must not be held here, or the
        // wait would run out.
        model->security().runSecurityCheck();
        ASSERT_TRUE(waitUntil([&] { return model->security().securityState().isDone(); }));
        // Delivers the events still queued after the state changed, so widgets that follow the
        // model are up to date when the caller reads them.
        drainEvents();
    }
};

// Each row's text, an area header's with its count.
QStringList rowTexts(const std::vector<SecurityRow>& rows) {
    // Only headers get their detail appended, as in "Apps | 1 to review · 1 checked". A finding, a
    // skipped line, the all-clear line and the footnote give their text alone, so one string list
    // pins down both order and counts.
    QStringList texts;
    for (const SecurityRow& row : rows)
        texts << (row.kind == SecurityRow::Kind::areaHeader ? row.text + " | " + row.detail : row.text);
    return texts;
}

// Copies the rows out of the list model and hands them to the overload above, so what the model
// holds can be compared with what securityRows() computed.
QStringList rowTexts(const SecurityRows& rows) {
    std::vector<SecurityRow> all;
    for (int at = 0; at < rows.rowCount(); ++at) all.push_back(rows.row(at));
    return rowTexts(all);
}

// Gathers text by kind of widget, not by position on screen, so callers test with contains() and
// count() and not by index. findChildren() also returns hidden children, so a text counts as shown
// here as soon as a widget holds it.
QStringList shownTexts(QWidget& root) {
    QStringList texts;
    for (auto* label : root.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    for (auto* button : root.findChildren<QAbstractButton*>()) texts << button->text();
    for (auto* text : testing::descendants<WrappingText>(root)) texts << text->text();
    // An eyebrow is read through its accessible name, so the headings found this way are the ones
    // a screen reader is given.
    for (auto* eyebrow : testing::descendants<Eyebrow>(root)) texts << eyebrow->accessibleName();
    return texts;
}

const QString kFootnote = "Kelvo only reads. It adds to Debian GNU/Linux's built-in protection and doesn't replace it.";

// While a check runs the meta line is its progress text, whatever report exists. Without a report
// or a check it says so, and once done it gives the time and the counts.
TEST(SecurityTexts, MetaLineAndTimeOfDay) {
    ScanState done = ScanState::done(kAt);
    EXPECT_EQ(securityMeta(std::nullopt, ScanState::idle()), "Not checked yet");
    EXPECT_EQ(securityMeta(std::nullopt, ScanState::scanning("Checking apps…")), "Checking apps…");
    // The stored progress text says "Mac settings" and the meta line shows "computer settings", so
    // the wording is changed on the way to the screen. The apps text above passes through
    // unchanged.
    EXPECT_EQ(securityMeta(report({}), ScanState::scanning("Checking Mac settings…")), "Checking computer settings…")
        << "the progress text, also over an older report";
    // One attention, two review, three ok and two info. Ok and info both count as fine, so the
    // line ends in 3 + 2 = 5 fine.
    auto mixed = report({finding("a", Area::apps, Severity::attention), finding("b", Area::apps, Severity::review),
                         finding("c", Area::apps, Severity::review), finding("d", Area::settings, Severity::ok),
                         finding("e", Area::settings, Severity::ok), finding("f", Area::settings, Severity::ok),
                         finding("g", Area::settings, Severity::info), finding("h", Area::settings, Severity::info)});
    EXPECT_EQ(securityMeta(mixed, done),
              "Checked 10:42\u202FAM \u00B7 1 need attention \u00B7 2 worth a look \u00B7 5 fine");
    auto calm = report({finding("a", Area::apps, Severity::ok), finding("b", Area::apps, Severity::info),
                        finding("c", Area::apps, Severity::ok)});
    // With nothing at attention or review, the two counts give way to "nothing to review". Two ok
    // and one info make 3 fine. The escapes are a narrow no-break space before AM and a middle dot
    // between the parts.
    EXPECT_EQ(securityMeta(calm, done), "Checked 10:42\u202FAM \u00B7 nothing to review \u00B7 3 fine");

    // The same moment in the longer style shows its 13 seconds, which the meta line leaves out:
    // 38,533 seconds into the UTC day is 10:42:13.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kAt.time_since_epoch()).count();
    EXPECT_EQ(maccore::localeTimeOfDay(seconds, maccore::TimeStyle::mediumTime), "10:42:13\u202FAM");
}

// The two modes differ in which findings they list, not in how they count. A header's count covers
// its whole area, so "Runs at login" reads 1 to review and 2 checked even where only the bad one
// is listed.
TEST(SecurityRowsTest, SectionsByModeWithCountsSkippedLineAndFootnote) {
    auto mixed = report({finding("settings.ok", Area::settings, Severity::ok),
                         finding("settings.info", Area::settings, Severity::info),
                         finding("login.bad", Area::loginItems, Severity::attention, {"/h/bin/tool", "Not signed"}),
                         finding("login.fine", Area::loginItems, Severity::ok),
                         finding("apps.look", Area::apps, Severity::review)},
                        {{Area::privacy, "Needs Full Disk Access."}});
    // Settings has one ok and one info finding and so drops out of this mode. Privacy has no
    // findings at all but was skipped, so it keeps a header with 0 checked and a line with the
    // reason, reworded from "Full Disk Access" to "file access".
    EXPECT_EQ(rowTexts(securityRows(mixed, false, std::nullopt)),
              (QStringList{"Runs at login | 1 to review \u00B7 2 checked", "Title of login.bad",
                           "Apps | 1 to review \u00B7 1 checked", "Title of apps.look", "Privacy permissions | 0 checked",
                           "Needs file access.", kFootnote}))
        << "an area of only fine findings is absent; a skipped one shows with its line";
    // The input lists settings.ok before settings.info and the rows come out the other way round,
    // because info ranks above ok within an area.
    EXPECT_EQ(rowTexts(securityRows(mixed, true, std::nullopt)),
              (QStringList{"Computer settings | 2 checked", "Title of settings.info", "Title of settings.ok",
                           "Runs at login | 1 to review \u00B7 2 checked", "Title of login.bad", "Title of login.fine",
                           "Apps | 1 to review \u00B7 1 checked", "Title of apps.look", "Privacy permissions | 0 checked",
                           "Needs file access.", kFootnote}))
        << "everything, most serious first, with the same counts";
    // Row 0 is the "Runs at login" header, so row 1 is login.bad. It has two facts, a path and
    // "Not signed", and the row carries just the path.
    auto row = securityRows(mixed, false, std::nullopt)[1];
    EXPECT_EQ(row.fact, "/h/bin/tool") << "the first fact only";

    // Seven ok findings leave nothing to list in the To review mode, so one line stands in for
    // them and names the total of 7. The skipped privacy area still follows it, so that gap is not
    // hidden by the all-clear.
    std::vector<Finding> seven;
    for (int n = 0; n < 7; ++n) seven.push_back(finding("s" + std::to_string(n), Area::settings, Severity::ok));
    auto calm = report(seven, {{Area::privacy, "Needs Full Disk Access."}});
    EXPECT_EQ(rowTexts(securityRows(calm, false, std::nullopt)),
              (QStringList{"Nothing to review. Switch to Everything to see all 7 checks.",
                           "Privacy permissions | 0 checked", "Needs file access.", kFootnote}));
    EXPECT_FALSE(rowTexts(securityRows(calm, true, std::nullopt)).front().startsWith("Nothing to review"))
        << "Everything never shows the all-clear line";
}

// Selection goes by finding id, not by row, so two findings with the same id light up together.
// The model must cope with such duplicates.
TEST(SecurityRowsTest, RowsSharingAnIdAreBothSelectedAndNamedForScreenReaders) {
    auto twice = report({finding("login.same", Area::loginItems, Severity::review, {"/a"}),
                         finding("login.same", Area::loginItems, Severity::attention),
                         finding("login.other", Area::loginItems, Severity::review)});
    SecurityRows rows;
    rows.update(securityRows(twice, false, std::string("login.same")));
    int selected = 0;
    // A bool adds as 0 or 1, so the sum is the number of selected rows. The third finding has
    // another id and adds nothing.
    for (int at = 0; at < rows.rowCount(); ++at) selected += rows.row(at).selected;
    EXPECT_EQ(selected, 2);
    // Row 1 is the attention finding although the review one comes first in the input, since rows
    // are sorted by severity. The description puts the severity's label in words ahead of the
    // detail, so it doesn't depend on the colour of a dot.
    EXPECT_EQ(rows.index(1).data(Qt::AccessibleTextRole).toString(), "Title of login.same");
    EXPECT_EQ(rows.index(1).data(Qt::AccessibleDescriptionRole).toString(), "Needs attention, Detail of login.same");
}

// Switching between To review and Everything changes the list's shape: rows
// come and go, never a reset, and the row a view holds follows its finding.
TEST(SecurityRowsTest, AShapeChangeIsFollowedByRowInsertsAndRemovalsNeverAReset) {
    auto mixed = report({finding("settings.ok", Area::settings, Severity::ok),
                         finding("login.bad", Area::loginItems, Severity::attention),
                         finding("apps.look", Area::apps, Severity::review)});
    SecurityRows rows;
    rows.update(securityRows(mixed, false, std::nullopt));
    // The spies are attached after the first update, so they record just the two mode switches
    // below.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
    ASSERT_EQ(rows.row(3).text, "Title of apps.look");
    // Rows 0 to 3 are the login header, login.bad, the apps header and apps.look. A persistent
    // index is moved by row inserts and removals but made invalid by a model reset, so it stands
    // in for the selection or the scroll anchor of a view.
    const QPersistentModelIndex apps = rows.index(3);
    // Showing everything puts the settings header and settings.ok at the top, which moves
    // apps.look from row 3 to row 5. Switching back removes them and returns it to row 3. The
    // index must name the same finding both times.
    for (bool showAll : {true, false}) {
        std::vector<SecurityRow> next = securityRows(mixed, showAll, std::nullopt);
        rows.update(next);
        EXPECT_EQ(rowTexts(rows), rowTexts(next));
        EXPECT_EQ(apps.data(Qt::AccessibleTextRole).toString(), "Title of apps.look");
    }
    // At least one, because several neighbouring rows may arrive or leave in a single signal.
    EXPECT_GE(inserts.count(), 1);
    EXPECT_GE(removals.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

// The two severities that need review get the primary text colour and the two fine ones the
// secondary, so weight follows urgency, while the dot has its own colour for each of the four.
TEST(SeverityTagLook, LabelsAndColours) {
    struct Case {
        Severity severity;
        std::string_view label;
        Token dot, text;
    };
    const Case cases[] = {{Severity::ok, "OK", Token::success, Token::textSecondary},
                          {Severity::info, "Info", Token::accentText, Token::textSecondary},
                          {Severity::review, "Worth a look", Token::warning, Token::textPrimary},
                          {Severity::attention, "Needs attention", Token::danger, Token::textPrimary}};
    for (const auto& c : cases) {
        EXPECT_EQ(security::label(c.severity), c.label);
        EXPECT_EQ(severityLook(c.severity).dot, c.dot) << c.label;
        EXPECT_EQ(severityLook(c.severity).text, c.text) << c.label;
    }
}

// Walks one page through its states: no report, first check running, report shown, and a second
// check over the old report. The page is never shown, because coming on screen would start a check
// by itself and the first state could not be looked at.
TEST(SecurityPageView, StateTableFromEmptyThroughScanningToAReportAndARecheck) {
    SecurityFixture f;
    SecurityPage page(*f.context);
    drainEvents();
    EXPECT_EQ(page.frame()->shownForm(), page.emptyState());
    EXPECT_EQ(page.meta(), "Not checked yet");
    EXPECT_EQ(page.checkButton()->text(), "Check now");
    // isHidden() tells whether the segments themselves were hidden, so it works on a page that is
    // not on screen, where isVisible() would be false for every child.
    EXPECT_TRUE(page.segments()->isHidden());
    QStringList empty;
    for (auto* label : page.emptyState()->findChildren<QLabel*>()) empty << label->text();
    EXPECT_TRUE(empty.contains("Check your computer's security"));
    EXPECT_TRUE(empty.contains(
        "See what starts at login, which apps don't come from your distribution's packages, what your browser "
        "extensions can read, and whether disk encryption, the firewall and app confinement (AppArmor or SELinux) "
        "are on. Kelvo only looks; it adds to Debian GNU/Linux's built-in protection and doesn't replace it."))
        << empty.join("|").toStdString();

    // Held before the click, so the check stops after it has named the apps area and the running
    // state stays still long enough to be examined.
    f.hold(true);
    page.checkButton()->click();
    // The state opens with the settings text and moves on when the scan's progress arrives, so the
    // test waits for the apps text instead of reading it at once.
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityState().text() == "Checking apps…"; }));
    drainEvents();
    // With no earlier report there is no list to keep, so the frame shows a third form that is
    // neither the empty state nor the list.
    EXPECT_NE(page.frame()->shownForm(), page.emptyState());
    EXPECT_NE(page.frame()->shownForm(), page.listForm()) << "the progress line";
    EXPECT_EQ(page.meta(), "Checking apps…");
    // The label turns to "Check again" only with a report. During the first check it stays as it
    // was, and only the disabled state shows that a click would do nothing.
    EXPECT_EQ(page.checkButton()->text(), "Check now");
    EXPECT_FALSE(page.checkButton()->isEnabled());

    // Set while the scan still waits, then released. In the other order the scan could return the
    // empty report the script began with.
    f.answer(report({finding("login.bad", Area::loginItems, Severity::attention)}));
    f.hold(false);
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityState().isDone(); }));
    drainEvents();
    EXPECT_EQ(page.frame()->shownForm(), page.listForm());
    EXPECT_TRUE(page.listForm()->widget()->isAncestorOf(page.malware()) &&
                page.listForm()->widget()->isAncestorOf(page.list()))
        << "the malware section and the findings scroll as one";
    EXPECT_TRUE(page.meta().startsWith("Checked 10:42")) << page.meta().toStdString();
    EXPECT_EQ(page.checkButton()->text(), "Check again");
    EXPECT_TRUE(page.checkButton()->isEnabled());
    EXPECT_FALSE(page.segments()->isHidden());

    f.hold(true);
    // The re-check will find nothing, so the finding that is still listed below can only come from
    // the first report.
    f.answer(report({}));
    page.checkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityState().text() == "Checking apps…"; }));
    drainEvents();
    EXPECT_EQ(page.frame()->shownForm(), page.listForm()) << "the old list stays during a re-check";
    EXPECT_TRUE(rowTexts(page.rows()).contains("Title of login.bad"));
    EXPECT_EQ(page.meta(), "Checking apps…");
    EXPECT_FALSE(page.checkButton()->isEnabled());
    // Changing the mode in the middle of a check rebuilds the rows from the report at hand, so the
    // old finding must still be there afterwards.
    page.setShowAll(true);  // the choice stays usable
    EXPECT_TRUE(rowTexts(page.rows()).contains("Title of login.bad"));
    f.hold(false);
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityState().isDone(); }));
    drainEvents();
    // The empty report has replaced the old one. The page is in the Everything mode by now, so the
    // row is missing because the finding is gone and not because the mode leaves it out.
    EXPECT_FALSE(rowTexts(page.rows()).contains("Title of login.bad"));
}

// The check belongs to the model and not to the page, so a page can be destroyed in the middle of
// one and the next page finds the result.
TEST(SecurityPageView, ComingOnScreenStartsTheFirstCheckOnceAndLeavingKeepsItRunning) {
    SecurityFixture f;
    f.hold(true);
    // Kept in a unique_ptr so that the test can destroy it while the check is held.
    auto page = std::make_unique<SecurityPage>(*f.context);
    page->show();
    drainEvents();
    // Nothing called runSecurityCheck() or clicked the button, so showing the page is what started
    // this check. The hold keeps it in the scanning state.
    EXPECT_TRUE(f.model->security().securityState().isScanning());
    page.reset();  // the person leaves the page
    // The answer is given after the page has gone, so the report cannot have passed through it.
    f.answer(report({finding("apps.x", Area::apps, Severity::review)}));
    f.hold(false);
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityState().isDone(); }));
    SecurityPage again(*f.context);
    again.show();
    drainEvents();
    EXPECT_EQ(again.frame()->shownForm(), again.listForm()) << "the report is there on return; no new check";
}

// The findings take the junk lists' keys: ↓ goes from finding to finding
// past the area headers, the inspector follows, the ring sits on the row the
// keys act on, and Return opens the inspector.
TEST(SecurityKeys, ArrowsInspectFindingByFindingUnderTheRingAndReturnOpensTheInspector) {
    SecurityFixture f;
    // The check is run before the page exists, so the page comes up with a report and its list
    // ready. The rows are a login header, login.bad, an apps header, apps.odd and the footnote.
    f.check(report({finding("login.bad", Area::loginItems, Severity::attention),
                    finding("apps.odd", Area::apps, Severity::review)}));
    SecurityPage page(*f.context);
    page.resize(900, 600);
    page.show();
    // Keyboard focus needs an active window. Without the wait below, focusWidget() could still be
    // null when the Tab loop uses it.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    drainEvents();
    // Start with the inspector closed, so that the last check proves Return opened it. Toggling
    // without the test would open one that was closed.
    if (f.model->showInspector()) f.model->toggleInspector();
    SecurityList* list = page.list();
    page.checkButton()->setFocus();
    // Tabs from the check button until the list has focus. The limit of 40 presses ends the loop
    // if the list can't be reached, and the assert after it then fails. Each stop on the way must
    // have an accessible name.
    for (int press = 0; press < 40 && QApplication::focusWidget() != list; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name).trimmed().isEmpty())
            << stop->metaObject()->className() << " takes Tab focus without a name";
    }
    ASSERT_EQ(QApplication::focusWidget(), list);
    drainEvents();
    // No row has been clicked and no arrow pressed, yet a finding is already inspected once the
    // list has focus, so the first Down has a place to start from.
    ASSERT_TRUE(f.model->inspected());
    const Inspected first = *f.model->inspected();
    QTest::keyClick(list, Qt::Key_Down);
    drainEvents();
    ASSERT_TRUE(f.model->inspected());
    EXPECT_NE(*f.model->inspected(), first) << "the next finding, past the next area's header";
    // Down goes from row 1 to row 3, since the apps header at row 2 can't be inspected. The list's
    // current row and the model's selected row must agree, or the keys would act on one finding
    // and the inspector show another.
    int current = list->currentIndex().row();
    EXPECT_EQ(page.rows().row(current).kind, SecurityRow::Kind::finding);
    EXPECT_TRUE(page.rows().row(current).selected);
    // visualRect() is in viewport coordinates, so the viewport is what gets grabbed. The pixel one
    // in from the left edge at mid-height lies on the ring's outline, clear of the row's text.
    QRect row = list->visualRect(list->model()->index(current, 0));
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(row.left() + 1, row.center().y()),
              f.theme->color(Token::accent)) << "the ring on the current finding";
    QTest::keyClick(list, Qt::Key_Up);
    drainEvents();
    EXPECT_EQ(*f.model->inspected(), first);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(f.model->showInspector());
}

TEST(SecurityPageView, AClickInspectsAndTheContextMenuHoldsTheActions) {
    SecurityFixture f;
    // Two settings actions, a reveal and a trash. The menu below keeps three of the four, because
    // the profiles pane has nothing to open on this system.
    Finding bad = finding("login.bad", Area::loginItems, Severity::attention, {"/h/bin/tool"},
                          {FindingAction::openSettings(std::string(security::SettingsPane::loginItems)),
                           FindingAction::openSettings(std::string(security::SettingsPane::profiles)),
                           FindingAction::reveal("/h/bin/tool"), FindingAction::trash("/h/unit.service")});
    // The login items pane opens the folder of the finding's own file, so without a path that
    // action would be left out of the menu too.
    bad.path = "/h/unit.service";
    f.check(report({bad, finding("login.bare", Area::loginItems, Severity::review)},
                   {{Area::privacy, "Needs Full Disk Access."}}));
    SecurityPage page(*f.context);
    page.resize(900, 600);
    drainEvents();
    // Row 0 is the login header. Row 1 is login.bad, which as the more serious comes before
    // login.bare at row 2.
    page.clicked(1);
    EXPECT_EQ(f.model->inspected(), Inspected::finding("login.bad"));
    drainEvents();
    // Read after draining, because the row's selected flag follows the model's inspected finding
    // and is not set by the click directly.
    EXPECT_TRUE(page.rows().row(1).selected);

    auto menu = page.findingMenu(1);
    QStringList labels;
    for (auto* action : menu->actions()) labels << action->text();
    EXPECT_EQ(labels, (QStringList{"Open Settings", "Reveal in Files", "Add to plan"}))
        << "settings with nothing to open here get no item";
    // A finding always gets a menu object, even an empty one, while a header gets none, so callers
    // must test the pointer before they use it.
    EXPECT_TRUE(page.findingMenu(2)->actions().isEmpty()) << "a finding without actions";
    EXPECT_FALSE(page.findingMenu(0)) << "a header has no menu";

    // A skipped line offers nothing to turn on: this system has no such setting.
    int skipped = int(rowTexts(page.rows()).indexOf("Needs file access."));
    page.clicked(skipped);
    EXPECT_TRUE(f.workspace.opened.empty());
}

// $PATH set to one folder for the life of the value.
class ScopedPath {
public:
    // The old value is copied into a string because the pointer from getenv() may no longer be
    // good after setenv(). For an unset variable getenv() gives null, which a string can't be
    // built from, so an empty one is kept instead.
    explicit ScopedPath(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST(FindingActions, LabelsEffectsAndThePlan) {
    SecurityFixture f;
    kelvo::testing::ScratchDir bin;
    kelvo::testing::write_file(bin.str() + "/gufw", "#!/bin/sh\n");
    std::filesystem::permissions(bin.str() + "/gufw", std::filesystem::perms::owner_all);
    // Declared after bin, so $PATH is put back before the folder object is destroyed.
    ScopedPath path(bin.str());

    f.engine->refusals["/etc/refused.service"] = "Kelvo never touches system files.";
    security::Finding owner = finding("login.x", Area::loginItems, Severity::attention);
    // The owner's path decides what the login items action opens: its parent folder, here
    // /h/.config/systemd/user.
    owner.path = "/h/.config/systemd/user/unit.service";
    const std::string firewall(security::SettingsPane::firewall), loginItems(security::SettingsPane::loginItems);
    FindingActionButton settings(*f.context, FindingAction::openSettings(firewall), owner);
    FindingActionButton folder(*f.context, FindingAction::openSettings(loginItems), owner);
    FindingActionButton reveal(*f.context, FindingAction::reveal("/h/bin/tool"), owner);
    // The trash action has a path of its own, different from the owner's. The plan entry checked
    // below is under the action's path.
    FindingActionButton plan(*f.context, FindingAction::trash("/h/unit.service"), owner);
    FindingActionButton refused(*f.context, FindingAction::trash("/etc/refused.service"), owner);
    EXPECT_EQ(settings.text(), "Open Settings");
    EXPECT_EQ(folder.text(), "Open Settings");
    EXPECT_EQ(reveal.text(), "Reveal in Files");
    EXPECT_EQ(plan.text(), "Add to plan");

    settings.click();
    folder.click();
    reveal.click();
    using Launch = std::pair<std::string, std::vector<std::string>>;
    // The workspace records requests, so nothing is really started. The program goes in with its
    // full path and no arguments, and it is not listed under opened, which is kept for addresses.
    EXPECT_EQ(f.workspace.launched, (std::vector<Launch>{{bin.str() + "/gufw", {}}}))
        << "the firewall's own settings program";
    EXPECT_EQ(f.workspace.opened, (std::vector<std::string>{"file:///h/.config/systemd/user"}))
        << "a login item's folder in Files";
    EXPECT_EQ(f.workspace.revealed, (std::vector<std::string>{"/h/bin/tool"}));

    // Nothing to open here, so nothing is offered: a pane with no settings on
    // this desktop, one whose program is not installed, a login item without
    // a file, an address that does not parse.
    security::Finding bare = finding("settings.x", Area::settings, Severity::review);
    for (const std::string& address :
         {std::string(security::SettingsPane::profiles), std::string(security::SettingsPane::users), loginItems,
          std::string("not an address")})
        EXPECT_FALSE(findingActionShown(FindingAction::openSettings(address), bare)) << address;
    EXPECT_TRUE(findingActionShown(FindingAction::openSettings(firewall), bare));
    EXPECT_TRUE(findingActionShown(FindingAction::reveal("/h/bin/tool"), bare));

    plan.click();
    refused.click();
    // Both clicks start work that finishes later. This wait covers the accepted path; the refused
    // one leaves no mark in the plan to wait for, so the pool is emptied and the events drained
    // before its button is checked.
    ASSERT_TRUE(waitUntil([&] { return f.model->basket().contains("/h/unit.service"); }));
    f.model->pool().waitForDone();
    drainEvents();
    // The button follows the plan: once the path is in it, the label changes and the button is
    // disabled, so the same file can't be added twice from here.
    EXPECT_EQ(plan.text(), "In the plan");
    EXPECT_FALSE(plan.isEnabled());
    EXPECT_EQ(f.model->basket().selection().at("/h/unit.service").category, "login_item");
    EXPECT_EQ(refused.text(), "Add to plan") << "a refused path stays out of the plan";
    // Still enabled, as the path never entered the plan and the button has nothing else to
    // remember.
    EXPECT_TRUE(refused.isEnabled());
}

TEST(FindingInspectorView, BlocksFactsNoteAndAGoneFinding) {
    SecurityFixture f;
    std::string home = f.model->home();
    // Facts of three kinds: a path under the home folder, a path outside it and plain words. The
    // two trash actions are there to show that the note about them is not repeated.
    f.check(report({finding("login.bad", Area::loginItems, Severity::attention,
                            {home + "/bin/mytool", "/usr/bin/elsewhere", "Not signed"},
                            {FindingAction::reveal(home + "/bin/mytool"), FindingAction::trash(home + "/a.service"),
                             FindingAction::trash(home + "/b.service")}),
                    finding("settings.bare", Area::settings, Severity::ok)}));
    FindingInspector inspector(*f.context);
    f.model->inspect(Inspected::finding("login.bad"));
    drainEvents();
    QStringList texts = shownTexts(inspector);
    // The home folder is shortened to ~ in the first path, and the second stays whole. The area's
    // name stands under the title.
    for (const char* expected :
         {"Title of login.bad", "Runs at login", "WHAT IT MEANS", "Detail of login.bad", "DETAILS", "~/bin/mytool",
          "/usr/bin/elsewhere", "Not signed", "Reveal in Files", "Add to plan"})
        EXPECT_TRUE(texts.contains(expected)) << expected << " in " << texts.join(" | ").toStdString();
    const QString note =
        "Moving a login item to the Trash stops it after you log out. It can be put back from History.";
    EXPECT_EQ(texts.count(note), 1) << "once for two trash actions";
    // A fact that is a path is set in the monospaced face and any other fact in the callout face,
    // so the inspector has to tell the two apart for each line.
    for (auto* text : testing::descendants<WrappingText>(inspector)) {
        if (text->text() == "~/bin/mytool" || text->text() == "/usr/bin/elsewhere") {
            EXPECT_EQ(text->font().family(), themeFont(FontRole::mono).family());
        }
        if (text->text() == "Not signed") {
            EXPECT_EQ(text->font().family(), themeFont(FontRole::callout).family());
        }
    }

    f.model->inspect(Inspected::finding("settings.bare"));
    drainEvents();
    texts = shownTexts(inspector);
    EXPECT_FALSE(texts.contains("DETAILS")) << "no facts, no heading";
    EXPECT_FALSE(texts.contains(note));

    // The finding is inspected again before the new report arrives, so it vanishes while on
    // display. check() drains the events, so the texts read after it are the ones that replaced
    // it.
    f.model->inspect(Inspected::finding("login.bad"));
    f.check(report({finding("settings.bare", Area::settings, Severity::ok)}));
    texts = shownTexts(inspector);
    EXPECT_FALSE(texts.contains("Title of login.bad"));
    EXPECT_TRUE(texts.contains("Select a row to see what it is, how much space it takes and whether it's safe to remove."))
        << "the placeholder once the finding is gone";
}

// The badge adds up attention and review. Both an absent report and a sum of zero give no badge at
// all, never a "0".
TEST(SecurityBadge, AttentionPlusReviewAndNoneWithoutAReportOrAtZero) {
    SecurityFixture f;
    EXPECT_EQ(securityBadge(*f.model), std::nullopt);
    f.check(report({finding("a", Area::apps, Severity::ok), finding("b", Area::apps, Severity::info)}));
    EXPECT_EQ(securityBadge(*f.model), std::nullopt);
    f.check(report({finding("a", Area::apps, Severity::attention), finding("b", Area::apps, Severity::review),
                    finding("c", Area::apps, Severity::review), finding("d", Area::apps, Severity::ok)}));
    // One attention and two review make 3; the ok finding doesn't count.
    EXPECT_EQ(securityBadge(*f.model), "3");
}

}  // namespace
}  // namespace kelvo::app
