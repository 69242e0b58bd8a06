// What screen readers read: plain descriptions where tooltips are rich text,
// names without symbol glyphs, controls named for what they do, no unnamed
// stop in the Tab order, and one way of writing shortcuts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/wcag.h"
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/junk_inspector.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/map_node_list.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/pages/storage/storage_page.h"
#include "KelvoMacApp/plan/plan_bar.h"
#include "KelvoMacApp/settings/theme_option.h"
#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/inspector_column.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/safety_tag.h"
#include "KelvoMacApp/shell/components/segmented_control.h"
#include "KelvoMacApp/shell/components/token_style.h"
#include "KelvoMacApp/theme/token_palette.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/inspector_placeholder.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/sidekick/menu_button.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;

// Gives an empty string when the widget has no accessible interface, so a check that text is
// absent needs a check for non-empty text beside it.
QString accessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

// Matches the whole text and gives the first such button below root, or nullptr when there is
// none.
StyledButton* styledButton(QWidget& root, const QString& text) {
    for (auto* button : testing::descendants<StyledButton>(root))
        if (button->text() == text) return button;
    return nullptr;
}

// A fixture whose map engine is a fake holding a home folder with one child, Movies. HOME must be
// set when it is made. The tests reach the fake through map and may change its nodes after
// construction, as long as they do so before scanMap().
struct MapFixture : testing::WidgetFixture {
    std::shared_ptr<testing::FakeMapEngine> map = std::make_shared<testing::FakeMapEngine>();
    std::string home = std::getenv("HOME");
    MapFixture() {
        // Set before build(), so that what build() makes from engine uses the fake. The last
        // number of a node is its child count and has to agree with the nodes that name it as
        // parent.
        engine = map;
        map->nodes = {
            testing::mapNode(0, std::nullopt, home, 1'000, client::MapNodeKind::folder, 1),
            testing::mapNode(1, 0, home + "/Movies", 1'000, client::MapNodeKind::folder, 0),
        };
        map->walk = client::MapSummary{home, 1'000, 2, 0, 0, 0, 10, false};
        build();
    }
};

// Answers as if the person had cancelled, so no modal dialog can hold up a test.
class NoChooser : public FileChooser {
public:
    std::optional<std::string> chooseFolder(QWidget*) override { return std::nullopt; }
    std::vector<std::string> chooseFilesAndFolders(QWidget*) override { return {}; }
};

// Tooltips are rich text (so that a path is shown as it is); the description
// a screen reader reads must not carry that markup.
TEST(AccessibleDescriptions, ArePlainWhereTheTooltipIsRichText) {
    testing::WidgetFixture f;
    f.build();
    PlanBar bar(*f.context);
    auto* review = styledButton(bar, "Review");
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->toolTip().startsWith("<qt>"));
    // Compared whole, so leftover markup or an escaped character in the description would fail as
    // surely as a wrong shortcut.
    EXPECT_EQ(accessibleText(review, QAccessible::Description), "Review and move to the Trash (Ctrl+Return)");

    SafetyTag tag(*f.theme, client::Safety::regenerates);
    QString description = accessibleText(&tag, QAccessible::Description);
    // Checked first because an empty description would pass the markup check below without proving
    // anything.
    EXPECT_FALSE(description.isEmpty());
    EXPECT_FALSE(description.contains('<')) << description.toStdString();

    ThemeOption option(*f.theme, color_themes::theme("nord"));
    description = accessibleText(&option, QAccessible::Description);
    EXPECT_FALSE(description.isEmpty());
    EXPECT_FALSE(description.contains("<qt>")) << description.toStdString();
}

// Menus, tooltips and key chips write the shortcut one way.
TEST(ShortcutTexts, ReadCtrlReturnEverywhere) {
    testing::WidgetFixture f;
    f.build();
    PlanBar bar(*f.context);
    EXPECT_TRUE(styledButton(bar, "Review")->toolTip().contains("(Ctrl+Return)"));
    // The same shortcut is read from three places: the review button's tooltip above, the key
    // chips of this placeholder, and the text Qt itself writes for the key sequence. A change of
    // wording in one of them fails here.
    std::unique_ptr<QWidget> placeholder(makeInspectorPlaceholder(*f.theme, junkInspectorIdle(), nullptr));
    QStringList keys;
    for (auto* hint : testing::descendants<KeyHint>(*placeholder)) keys << hint->keys();
    EXPECT_TRUE(keys.contains("Ctrl+Return")) << keys.join(" | ").toStdString();
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText), "Ctrl+Return");
}

TEST(AccessibleNames, HoldNoSymbolGlyphAndTheFolderChooserSaysWhatItDoes) {
    MapFixture f;
    f.model->storageMap().scanMap();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    drainEvents();

    NoChooser chooser;
    StoragePage page(*f.context, chooser);
    drainEvents();
    // The map's root is the home folder, whose path reads as "~" in the name. The exact match also
    // rules out a glyph or arrow around it.
    EXPECT_EQ(accessibleText(page.rootMenu(), QAccessible::Name), "Choose folder: ~");

    NodeInspector inspector(*f.context);
    f.model->inspect(Inspected::node(1));
    drainEvents();
    QStringList names;
    for (auto* widget : inspector.findChildren<QWidget*>())
        if (widget->isVisibleTo(&inspector)) names << accessibleText(widget, QAccessible::Name);
    // On a string list, contains() wants a whole entry, so one widget must be named exactly
    // "Movies". The loop below then looks for a space before the word, as a glyph and a space
    // would leave: "Movies" passes, "x Movies" does not.
    EXPECT_TRUE(names.contains("Movies")) << names.join(" | ").toStdString();
    for (const QString& name : names)
        EXPECT_FALSE(name.endsWith(" Movies")) << "a glyph before the name: " << name.toStdString();
}

// Every stop of the Tab order is something a screen reader can name.
TEST(TabOrder, HoldsNoUnnamedFiller) {
    MapFixture f;
    RootWindow window(*f.context);
    window.resize(1000, 650);
    // The window is really shown, because the loop below skips widgets that are not visible and
    // would otherwise check nothing in it.
    window.show();
    drainEvents();
    NodeInspector inspector(*f.context);
    f.model->storageMap().scanMap();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    f.model->inspect(Inspected::node(1));
    inspector.show();
    // A column whose scrolling area is a stop of its own (the network, security and uninstaller inspectors).
    InspectorColumn column(InspectorColumn::ScrollFocus::tabStop);
    column.show();
    drainEvents();
    // The three roots are cast to one pointer type so that they can share an initializer list.
    // findChildren leaves out the root itself, so just the widgets inside each one are checked.
    for (QWidget* root : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&inspector),
                          static_cast<QWidget*>(&column)})
        for (auto* widget : root->findChildren<QWidget*>()) {
            // TabFocus is one bit of the policy: a widget with StrongFocus has it and is checked,
            // one with ClickFocus lacks it and is skipped. Disabled widgets are skipped too, since
            // Tab passes them by.
            if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
            // Trimmed, so that a name of spaces alone counts as no name.
            EXPECT_FALSE(accessibleText(widget, QAccessible::Name).trimmed().isEmpty())
                << widget->metaObject()->className() << " takes Tab focus without a name";
        }
}

// Tab shows where the focus is, in the accent, 2 pt inside the control's
// edge; a click's focus shows no ring.
TEST(FocusRing, ShowsOnControlsOnlyWhenFocusCameFromTheKeyboard) {
    testing::WidgetFixture f;
    f.build();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* secondary = new StyledButton(*f.theme, StyledButton::Style::secondary, "Cancel", &window);
    auto* primary = new StyledButton(*f.theme, StyledButton::Style::primary, "Move to Trash", &window);
    auto* theme = new ThemeOption(*f.theme, color_themes::theme("nord"), &window);
    theme->setFixedSize(160, 110);
    row->addWidget(secondary);
    row->addWidget(primary);
    row->addWidget(theme);
    window.show();
    // Key focus belongs to the active window. Without this wait focusWidget() could still be null
    // when the Tab keys below are sent.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QColor accent = f.theme->color(Token::accent);
    // Reads the pixel one in from the left edge at half height. A ring 2 wide covers x = 0 and x =
    // 1, so this pixel is ringed while x = 2, read further down, is not. The numbers are image
    // pixels and so take a display scale of 1.
    auto edge = [](QWidget* control) {
        QImage shot = control->grab().toImage();
        return shot.pixelColor(1, shot.height() / 2);
    };
    for (QWidget* control : {static_cast<QWidget*>(secondary), static_cast<QWidget*>(theme)})
        EXPECT_NE(edge(control), accent) << "no ring without focus";
    // This first Tab goes to the window, since no control has the focus yet. The later ones go to
    // whichever control holds it.
    QTest::keyClick(&window, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Tab goes round the window's controls, so each one is reached wherever the focus starts. A
    // control that stopped taking Tab focus would keep the inner loop running for ever instead of
    // failing.
    for (QWidget* control : {static_cast<QWidget*>(secondary), static_cast<QWidget*>(primary), static_cast<QWidget*>(theme)}) {
        while (QApplication::focusWidget() != control) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(edge(control), accent) << control->metaObject()->className();
        QImage shot = control->grab().toImage();
        EXPECT_NE(shot.pixelColor(2, shot.height() / 2), accent) << "2 pt wide, not more";
    }
    // The theme option was the last control of the loop and still holds its keyboard focus. The
    // click therefore changes how the control was last reached, not which control has the focus,
    // and the ring must go all the same.
    QTest::mouseClick(theme, Qt::LeftButton);
    EXPECT_NE(edge(theme), accent) << "a click's focus shows no ring";
}

// A list's ring sits on the row the keys act on (the inspected one).
TEST(FocusRing, ShowsOnTheListRowTheKeysActOn) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    f.build();
    // One category with one item is enough: row 0 of the list is the row inspected and measured
    // below.
    f.scanJunk({testing::junkCategory("caches", client::CategoryGroup::system, {testing::junkItem("/h/c/a", 3, false)})});
    f.model->setPage(Page::system);
    QWidget window;
    auto* column = new QHBoxLayout(&window);
    auto* before = new StyledButton(*f.theme, StyledButton::Style::secondary, "Before", &window);
    auto* page = new CleanupPage(*f.context, &window);
    column->addWidget(before);
    column->addWidget(page);
    window.resize(900, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    f.model->inspect(Inspected::category("caches"));
    drainEvents();
    QListView* list = page->list();
    // visualRect is in the viewport's coordinates, so the viewport is grabbed and not the list,
    // whose frame would shift the pixel. One pixel in from the row's left edge lies within a ring
    // 2 wide.
    auto edge = [&] {
        QRect first = list->visualRect(list->model()->index(0, 0));
        return list->viewport()->grab().toImage().pixelColor(first.left() + 1, first.center().y());
    };
    const QColor accent = f.theme->color(Token::accent);
    // The row is already inspected here, which shows that being inspected draws no accent edge by
    // itself.
    EXPECT_NE(edge(), accent);
    // Starts from a known control outside the list, so that the list gets its focus from a Tab
    // key. Calling setFocus() on the list would give another focus reason and so not test the same
    // thing.
    before->setFocus();
    while (QApplication::focusWidget() != list) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(edge(), accent);
    // The list keeps the focus it had from Tab, so the ring has to go because of the click and not
    // because the focus left.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(400, 10));
    drainEvents();
    EXPECT_NE(edge(), accent) << "a click's focus shows no ring";
}

// In the map's list the arrows, Home and End move the current row: the ring
// follows it.
TEST(FocusRing, FollowsTheCurrentMapRowWithHomeAndEnd) {
    MapFixture f;
    f.map->nodes.push_back(testing::mapNode(2, 0, f.home + "/Music", 500, client::MapNodeKind::folder, 0));
    // The home folder's count is raised along with the new node, and both come before scanMap(),
    // which reads them. The row count checked below shows that the second child arrived.
    f.map->nodes[0].childCount = 2;
    f.model->storageMap().scanMap();
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    NoChooser chooser;
    StoragePage page(*f.context, chooser);
    page.resize(900, 600);
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    drainEvents();
    MapNodeList* list = page.childList();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QColor accent = f.theme->color(Token::accent);
    // True when the row's left edge is in the accent, sampled one pixel in. Both rows are asked
    // after each key, so a ring left behind on the old row fails as well as one missing from the
    // new row.
    auto ringed = [&](int row) {
        QRect box = list->visualRect(list->model()->index(row, 0));
        return list->viewport()->grab().toImage().pixelColor(box.left() + 1, box.center().y()) == accent;
    };
    page.rootMenu()->setFocus();
    while (QApplication::focusWidget() != list) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // With two rows, End goes to row 1 and Home back to row 0, so each key has to move the ring.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_TRUE(ringed(1));
    EXPECT_FALSE(ringed(0));
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_TRUE(ringed(0));
    EXPECT_FALSE(ringed(1));
}

// A screen reader's press of a painted button returns at once: the button's
// work (a modal question, say) runs after the reader's call has its answer.
TEST(AccessibleActions, APaintedButtonsPressAnswersBeforeItsWorkRuns) {
    testing::WidgetFixture f;
    f.build();
    StyledButton button(*f.theme, StyledButton::Style::primary, "Quarantine…");
    int presses = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++presses; });
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The click is only queued at this point. Draining the events then has to run it exactly once,
    // so neither a lost press nor a doubled one passes.
    EXPECT_EQ(presses, 0) << "nothing ran inside the reader's call";
    drainEvents();
    EXPECT_EQ(presses, 1);
}

// The assistant's chat and provider buttons open their menus on a screen
// reader's press or "show menu", as a click does.
TEST(AccessibleActions, AMenuButtonOpensItsMenuOnAScreenReadersPress) {
    testing::WidgetFixture f;
    f.build();
    for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()}) {
        // Each action gets its own window and button, so a menu opened by the first cannot make
        // the second look as if it worked.
        QWidget window;
        auto* button = new MenuButton(*f.theme, FontRole::callout, &window);
        // The first argument is empty, as in ThreadMenu::refresh, and the accessible name checked
        // below is then the second argument alone.
        button->setLabel("", "Chat 1");
        button->menu()->addAction("Chat 2");
        window.show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
        EXPECT_EQ(face->text(QAccessible::Name), "Chat 1");
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(action)) << action.toStdString();
        bool opened = false;
        // The menu runs its own loop: look from inside it, then close it.
        QTimer look;
        // Fires every 10 ms, also inside the menu's nested loop, and does nothing until the menu
        // is up. It must close the menu, or that loop would not end and waitUntil would not
        // return. Being declared after window, the timer is destroyed first and so cannot fire on
        // a deleted button.
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!button->menu()->isVisible()) return;
            opened = true;
            button->menu()->close();
        });
        look.start(10);
        face->actionInterface()->doAction(action);
        // Asked before any events run, so a menu opened directly inside doAction would be caught
        // here.
        EXPECT_FALSE(button->menu()->isVisible()) << "the reader's call returns first";
        EXPECT_TRUE(testing::waitUntil([&] { return opened; })) << action.toStdString();
    }
}

// A segment reads as a check box named by its title, checked while chosen.
TEST(AccessibleNames, SegmentsAreCheckedWhileChosen) {
    testing::WidgetFixture f;
    f.build();
    SegmentedControl control(*f.theme, {"Apps", "Leftovers"});
    control.segment(0)->setChecked(true);
    for (int index : {0, 1}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control.segment(index));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::CheckBox);
        EXPECT_EQ(face->text(QAccessible::Name), index == 0 ? "Apps" : "Leftovers");
        EXPECT_TRUE(face->state().checkable);
        // checked is a one-bit integer field, so it is made a bool to compare with one.
        EXPECT_EQ(bool(face->state().checked), index == 0);
    }
    // No events are drained after this press, unlike with the painted button above: the segment
    // has to be checked as soon as the call returns. Checking segment 1 must also uncheck segment
    // 0.
    QAccessible::queryAccessibleInterface(control.segment(1))->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(control.segment(1)->isChecked());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control.segment(0))->state().checked);
}

// A stock check box (the network page's filters, the settings) drawn by the
// app's style is outlined at 3:1 or more on a dark page; Fusion's own outline
// is a shade of the page itself.
TEST(ControlContrast, AStockCheckBoxIsOutlinedAtThreeToOneOnADarkPage) {
    testing::WidgetFixture f;
    f.build();
    // Dark is chosen before tokenPalette reads the theme, since the palette is built once from the
    // colours of that moment.
    f.theme->setAppearance(Appearance::dark);
    // Declared before page, so it outlives the check box inside it. QWidget::setStyle does not
    // take ownership of the style.
    TokenStyle style(*f.theme);
    QWidget page;
    page.setPalette(tokenPalette(*f.theme));
    page.setAutoFillBackground(true);
    // Left unchecked, so that no tick mark can supply the contrast the outline is meant to have.
    auto* box = new QCheckBox("System services", &page);
    box->setStyle(&style);
    box->move(10, 10);
    box->adjustSize();
    page.resize(220, 50);
    const QImage shot = page.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    // The style gives the indicator in the box's own coordinates, while the shot is of the whole
    // page. Moving it by the box's position, here (10, 10), lines the two up.
    const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
    const QColor canvas = f.theme->color(Token::canvas);
    auto rgba = [](QColor c) { return RGBA{c.redF(), c.greenF(), c.blueF(), 1}; };
    // Starts at 1, the ratio of a colour with itself and the lowest there is. The strongest pixel
    // decides, because the inside of the indicator may well be as dark as the page.
    double strongest = 1;
    // QRect's bottom() and right() are inside the rectangle, hence <= in both loops. With < the
    // last row and column, where part of the outline lies, would be missed.
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            strongest = std::max(strongest, wcag::contrast(rgba(shot.pixelColor(x, y)), rgba(canvas)));
    EXPECT_GE(strongest, 3.0);
}

}  // namespace
}  // namespace kelvo::app
