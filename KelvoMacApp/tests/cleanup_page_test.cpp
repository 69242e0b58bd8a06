// The junk pages: meta, rows and check states, the key handling and the
// category opened on show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTest>

#include "KelvoMacApp/app/cleanup_views.h"
#include "KelvoMacApp/inspector/junk_inspector.h"
#include "KelvoMacApp/pages/cleanup/cleanup_meta.h"
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/junk_rows.h"
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using client::CategoryAction;
using client::CategoryGroup;
using testing::drainEvents;
using testing::junkCategory;
using testing::junkItem;

constexpr std::uint64_t GB = 1'000'000'000;

struct PageFixture : testing::WidgetFixture {
    PageFixture() {
        registerCleanupViews(registry);
        build();
        model->categories.set({
            junkCategory("caches", CategoryGroup::system, {junkItem("/h/c/a", 2 * GB, false), junkItem("/h/c/b", GB, false)}),
            junkCategory("logs", CategoryGroup::system, {junkItem("/h/l/a", GB / 2, false)}),
            junkCategory("advice", CategoryGroup::downloads, {junkItem("/h/d/a", GB / 4, false)}, CategoryAction::adviceOnly),
            junkCategory("xcode", CategoryGroup::developer, {junkItem("/h/x", 5 * GB, false)}),
        });
        model->setPage(Page::system);
    }
    client::JunkCategory category(const std::string& id) { return *model->category(id); }
};

// A parent that records the keys the page passes on.
class KeyRecorder : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

TEST(CleanupMeta, SumsThePagesCategoriesAndAddsTheScanText) {
    PageFixture f;
    f.model->selection.set({});
    f.model->toggle(f.category("caches").items[0], f.category("caches"));
    EXPECT_EQ(cleanupMeta(*f.model, f.model->categoriesIn(Page::system), ScanState::idle()),
              "≤3.75 GB found · ≤2 GB selected · 4 items");
    EXPECT_EQ(cleanupMeta(*f.model, {f.category("logs")}, ScanState::idle()), "≤500 MB found · 0 KB selected · 1 item");
    EXPECT_EQ(cleanupMeta(*f.model, {}, ScanState::scanning("Looking for junk…")),
              "0 KB found · 0 KB selected · 0 items · Looking for junk…");
}

TEST(CleanupRows, CheckStatesSelectedTextsAndAdviceOnly) {
    PageFixture f;
    CleanupPage page(*f.context);
    f.model->toggle(f.category("caches").items[0], f.category("caches"));
    f.model->toggle(f.category("advice"));
    page.toggleExpanded("caches");
    drainEvents();
    auto& rows = page.rows();
    ASSERT_EQ(rows.rowCount(), 5);  // caches, its two items, logs, advice
    EXPECT_EQ(rows.row(0).check, CheckState::mixed);
    EXPECT_EQ(rows.row(0).selected, "2 GB selected");
    EXPECT_EQ(rows.row(1).check, CheckState::on);
    EXPECT_EQ(rows.row(2).check, CheckState::off);
    EXPECT_EQ(rows.row(3).selected, "");
    EXPECT_TRUE(rows.row(4).adviceOnly);
    EXPECT_EQ(rows.row(4).check, CheckState::off) << "advice only never enters the plan";
    EXPECT_EQ(rows.row(0).largest, 3 * GB) << "the developer page's larger category does not scale this page";

    f.model->toggle(f.category("caches"));
    drainEvents();
    EXPECT_EQ(rows.row(0).check, CheckState::on) << "a mixed category ticks all";
}

TEST(CleanupKeys, MoveTickOpenAndClose) {
    PageFixture f;
    CleanupPage page(*f.context);
    EXPECT_FALSE(page.handle("x")) << "x with nothing selected passes on";
    EXPECT_TRUE(page.handle("k"));
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("advice")) << "k from nothing takes the last row";
    f.model->inspected.set(std::nullopt);
    EXPECT_TRUE(page.handle("j"));
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches"));
    EXPECT_TRUE(page.handle("→"));
    EXPECT_TRUE(page.expanded().contains("caches"));
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches")) << "→ does not move the selection";
    page.handle("j");
    EXPECT_EQ(f.model->inspected.peek(), Inspected::item("caches", "/h/c/a"));
    EXPECT_TRUE(page.handle("x"));
    EXPECT_TRUE(f.model->selection.peek().contains("/h/c/a"));
    EXPECT_TRUE(page.handle("←"));
    EXPECT_FALSE(page.expanded().contains("caches"));
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches"));
    page.handle("x");
    EXPECT_EQ(f.model->checkState(f.category("caches")), CheckState::on);
    f.model->inspected.set(Inspected::category("advice"));
    page.handle("j");
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("advice")) << "the last row stays selected";
    EXPECT_TRUE(page.handle("x"));
    EXPECT_EQ(f.model->checkState(f.category("advice")), CheckState::off);
    EXPECT_FALSE(page.handle("q"));
}

TEST(CleanupKeys, KeysFromTheListAndWhatGoesOnToTheWindow) {
    PageFixture f;
    KeyRecorder window;
    auto* page = new CleanupPage(*f.context, &window);
    window.show();
    drainEvents();
    QTest::keyClick(page->list(), Qt::Key_X);
    EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_X}) << "an unhandled key reaches the window";
    QTest::keyClick(page->list(), Qt::Key_Down);
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches"));
    QTest::keyClick(page->list(), Qt::Key_J, Qt::ShiftModifier);
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches")) << "upper-case J is not bound";
    QTest::keyClick(page->list(), Qt::Key_Space);
    EXPECT_EQ(f.model->checkState(f.category("caches")), CheckState::on);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, "j", true);
    QCoreApplication::sendEvent(page->list(), &repeat);
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches")) << "a held letter acts once";
}

// The Overview's jump sets the page, then the inspected category; the page
// opens that category when it shows.
TEST(CleanupPageShow, OpensTheCategoryTheOverviewChose) {
    PageFixture f;
    f.model->setPage(Page::overview);
    RootWindow window(*f.context);
    window.show();
    drainEvents();
    f.model->setPage(Page::system);
    f.model->inspected.set(Inspected::category("logs"));
    drainEvents();
    auto* page = testing::descendant<CleanupPage>(window);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->expanded().contains("logs"));
    EXPECT_EQ(page->rows().find("i:/h/l/a"), 2);
    EXPECT_TRUE(page->list()->hasFocus() || !QApplication::focusWindow());
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

QStringList shownTexts(QWidget& root) {
    QStringList texts;
    for (auto* label : root.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    for (auto* button : root.findChildren<QAbstractButton*>()) texts << button->text();
    return texts;
}

TEST(JunkInspectorView, CategoryItemPartOfAndNeverShowAgain) {
    PageFixture f;
    JunkInspector inspector(*f.context);
    f.model->toggle(f.category("caches").items[0], f.category("caches"));
    f.model->inspected.set(Inspected::category("caches"));
    drainEvents();
    auto texts = shownTexts(inspector);
    EXPECT_TRUE(texts.contains("2 items · 2 GB selected")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Select all")) << "mixed reads Select all";

    f.model->inspected.set(Inspected::item("caches", "/h/c/a"));
    drainEvents();
    texts = shownTexts(inspector);
    EXPECT_TRUE(texts.contains("Remove from plan"));
    EXPECT_TRUE(texts.contains("Reveal in Files")) << "the wording table's Linux form";
    for (auto* button : inspector.findChildren<QAbstractButton*>())
        if (button->text() == "caches") button->click();
    EXPECT_EQ(f.model->inspected.peek(), Inspected::category("caches")) << "Part of opens the category";

    f.model->inspected.set(Inspected::item("advice", "/h/d/a"));
    drainEvents();
    texts = shownTexts(inspector);
    EXPECT_FALSE(texts.contains("Add to plan")) << "advice only has no plan button";
    for (auto* button : inspector.findChildren<QAbstractButton*>())
        if (button->text() == "Never show again") button->click();
    drainEvents();
    EXPECT_FALSE(f.model->inspected.peek());
    EXPECT_TRUE(shownTexts(inspector).contains("Select a row to see what it is, how much space it takes and whether it's safe to remove."));
}

}  // namespace
}  // namespace kelvo::app

namespace kelvo::app {
namespace {

TEST(InspectorPlaceholder, KeyHintsInTheirLinuxFormAndThePromise) {
    PageFixture f;
    f.model->setPage(Page::overview);
    InspectorHost host(*f.context);
    QStringList names;
    for (auto* child : host.findChildren<QWidget*>()) names << child->accessibleName();
    for (auto* label : host.findChildren<QLabel*>()) names << label->text();
    for (const char* expected : {"J K", "→ ←", "Ctrl+↩", "Ctrl+K", "Review the plan", "Open and close a category"})
        EXPECT_TRUE(names.contains(expected)) << expected;
    EXPECT_TRUE(std::ranges::any_of(names, [](const QString& text) { return text.startsWith("Kelvo only moves things"); }));
}

}  // namespace
}  // namespace kelvo::app
