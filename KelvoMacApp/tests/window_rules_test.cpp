// The window's shared rules: where the assistant goes when its page is left,
// the inspector every page keeps, the palette's hold on the keys and the
// corner that covers no page.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/palette/register_palette.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/window_layout.h"
#include "KelvoMacApp/sidekick/composer_field.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_inspector.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using Mode = Sidekick::Mode;
using testing::drainEvents;

// Visibility is judged relative to `root`, so widgets hidden inside it are left out even when
// `root` itself is not on screen. Callers use contains(), which matches a whole text: "Ctrl+K" has
// to be an entry of its own, not part of a longer one.
QStringList shownLabels(QWidget& root) {
    QStringList texts;  // labels, key hints and buttons in sight
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) texts << label->text();
    for (auto* hint : testing::descendants<KeyHint>(root))
        if (hint->isVisibleTo(&root)) texts << hint->keys();
    for (auto* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root)) texts << button->text();
    return texts;
}

// `window` has to be an ancestor of `widget`, as mapTo() requires. With both rectangles in the
// window's coordinates, widgets that have different parents can be compared with intersects().
QRect inWindow(const QWidget& widget, const QWidget& window) {
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// `window` belongs to the most derived struct, so it is destroyed before the model and context it
// was built on. A test that needs more views puts them in `registry` before calling open().
struct WindowFixture : testing::WidgetFixture {
    std::unique_ptr<RootWindow> window;
    void open(QSize size = {1240, 780}) {
        registerSidekickViews(registry);
        build();
        window = std::make_unique<RootWindow>(*context);
        window->resize(size);
        window->show();
        window->activateWindow();
        // The key and focus checks need an active window, since Qt reports a focus widget just for
        // that one. A failed ASSERT here leaves open() but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        drainEvents();
    }
};

// The fixture holds the preferences and outlives each model made from it, so a second make() after
// reset() acts as a restart. Whatever the mode was, entering the page makes it full and leaving
// makes it closed: docked goes to full and then to closed, not back to docked.
TEST(WindowRules, LeavingTheAssistantPageGoesBackToThePillAcrossARestart) {
    for (Mode before : {Mode::closed, Mode::floating, Mode::docked}) {
        testing::ModelFixture f;
        auto model = f.make();
        model->sidekick().setMode(before);
        model->setPage(Page::sidekick);
        ASSERT_EQ(model->sidekick().mode(), Mode::full);
        model->setPage(Page::apps);
        EXPECT_EQ(model->sidekick().mode(), Mode::closed) << "from mode " << int(before);
        model.reset();
        EXPECT_EQ(f.make()->sidekick().mode(), Mode::closed) << "restarted after " << "from mode " << int(before);
    }
}

TEST(WindowRules, ADockedAssistantNeverTakesTheInspectorsPlace) {
    testing::WidgetFixture f;
    f.build();
    AppModel& model = *f.model;
    model.sidekick().setPanelWidth(380);
    model.sidekick().setMode(Mode::docked);
    model.setPage(Page::apps);
    struct Case {
        int windowWidth;
        bool docked;
        int dockedWidth;
    } cases[] = {
        {1440, true, 380},   // room for everything
        {1240, true, 330},   // the panel narrows so the page keeps its minimum
        {1000, false, 0},    // no room: the card in the corner stands in
    };
    // No window is made: windowLayout() is given the width directly, here 1219, 1019 and 779. At
    // 1219 the panel has the 380 it was set to, at 1019 it gives up 50 of them, and at 779 it
    // isn't docked and its width is 0.
    for (const Case& c : cases) {
        WindowLayout layout = windowLayout(model, c.windowWidth - 221);
        EXPECT_TRUE(layout.inspector) << c.windowWidth;
        EXPECT_EQ(layout.sidekickDocked, c.docked) << c.windowWidth;
        EXPECT_EQ(layout.sidekickCorner, !c.docked) << c.windowWidth;
        EXPECT_EQ(layout.dockedWidth, c.dockedWidth) << c.windowWidth;
    }
}

TEST(WindowRules, TheDockedPanelStandsBesideTheInspectorOrGivesWayToTheCard) {
    WindowFixture f;
    f.open({1440, 900});
    f.model->setPage(Page::apps);
    f.model->sidekick().setMode(Mode::docked);
    drainEvents();
    EXPECT_TRUE(f.window->inspectorColumn()->isVisible());
    EXPECT_TRUE(f.window->dockedPanel()->isVisible());
    EXPECT_GE(f.window->pageView()->width(), kPageMinimumWidth);

    // setMode() isn't called again, so what changes below comes from the lack of room alone.
    f.window->resize(1000, 650);
    drainEvents();
    EXPECT_TRUE(f.window->inspectorColumn()->isVisible());
    EXPECT_FALSE(f.window->dockedPanel()->isVisible());
    ASSERT_NE(f.window->corner(), nullptr);
    EXPECT_NE(testing::descendant<SidekickChatView>(*f.window->corner()), nullptr) << "the card, not a pill that reopens docked";
}

TEST(WindowRules, EachPageShowsItsOwnInspectorNeverAnotherPagesSubject) {
    WindowFixture f;
    registerCleanupViews(f.registry);
    f.registry.registerInspector({Page::photos}, [](AppContext&, QWidget* parent) { return new QLabel("photo inspector", parent); });
    f.open();
    f.scanJunk({testing::junkCategory("caches", client::CategoryGroup::system, {testing::junkItem("/h/c/a", 1 << 20, false)})});
    f.model->setPage(Page::system);
    // The subject is set after the page, because changing the page clears it, as the check on
    // inspected() below shows.
    f.model->inspect(Inspected::item("caches", "/h/c/a"));
    drainEvents();
    // The same column widget is read after each page change; its contents are what change.
    QWidget& column = *f.window->inspectorColumn();
    EXPECT_TRUE(shownLabels(column).contains("Remove from plan") || shownLabels(column).contains("Add to plan"));

    f.model->setPage(Page::photos);
    drainEvents();
    EXPECT_FALSE(f.model->inspected()) << "the subject stays with its page";
    EXPECT_TRUE(shownLabels(column).contains("photo inspector"));

    f.model->setPage(Page::sidekick);
    drainEvents();
    EXPECT_NE(testing::descendant<SidekickInspector>(column), nullptr);

    // A page without an inspector of its own: the window's keys only.
    f.model->setPage(Page::history);
    drainEvents();
    QStringList history = shownLabels(column);
    EXPECT_TRUE(history.contains("Ctrl+K")) << history.join(" | ").toStdString();
    EXPECT_FALSE(history.contains("Open and close a category"));
    EXPECT_FALSE(history.contains("Add to plan") || history.contains("Remove from plan"));

    // Back on the junk pages: their placeholder, with their keys.
    f.model->setPage(Page::developer);
    drainEvents();
    EXPECT_TRUE(shownLabels(column).contains("Open and close a category"));
}

TEST(WindowRules, TheOpenPaletteTakesTheKeys) {
    WindowFixture f;
    registerPaletteViews(f.registry, PaletteMotion::still);
    f.open();
    // A page shortcut closes the palette before it changes the page.
    f.model->setPaletteShown(true);
    drainEvents();
    QTest::keyClick(f.window.get(), Qt::Key_2, Qt::ControlModifier);
    drainEvents();
    EXPECT_EQ(f.model->page(), Page::sidekick);
    EXPECT_FALSE(f.model->showPalette());

    // Opened over the assistant page, it keeps the focus a view under it
    // takes, so Escape closes the palette and leaves the assistant alone.
    f.model->setPaletteShown(true);
    drainEvents();
    auto* composer = testing::descendant<ComposerField>(*f.window->pageView());
    ASSERT_NE(composer, nullptr);
    // A view under the open palette asks for the focus, and Escape then goes to whichever widget
    // really holds it. Sent straight to the composer, the key would bypass the rule under test.
    composer->setFocus();
    drainEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(f.model->showPalette());
    EXPECT_EQ(f.model->sidekick().mode(), Mode::full);
    EXPECT_EQ(f.model->page(), Page::sidekick);
}

TEST(WindowRules, ThePillCoversNoPageAndAPagesOverlayHidesIt) {
    WindowFixture f;
    f.open({1000, 650});
    QWidget* corner = f.window->corner();
    ASSERT_NE(corner, nullptr);
    // Measured anew on each call, since a page change can lay the window out again.
    auto pillOverPage = [&] {
        QRect pill = inWindow(*corner, *f.window);
        return pill.intersects(inWindow(*f.window->pageView(), *f.window));
    };
    EXPECT_TRUE(corner->isVisible());
    EXPECT_FALSE(pillOverPage());
    f.model->setPage(Page::history);
    drainEvents();
    EXPECT_FALSE(pillOverPage());

    // A child added to a parent already on show stays hidden until show(), so keepCornerClear()
    // gets it first and the corner then follows its showing and hiding. The page view owns it.
    auto* overlay = new QWidget(f.window->pageView());
    overlay->setGeometry(f.window->pageView()->rect());
    f.context->keepCornerClear(overlay);
    overlay->show();
    drainEvents();
    EXPECT_FALSE(corner->isVisible());
    overlay->hide();
    drainEvents();
    EXPECT_TRUE(corner->isVisible());
}

}  // namespace
}  // namespace kelvo::app
