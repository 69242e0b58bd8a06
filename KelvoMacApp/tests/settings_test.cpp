// The settings window's tabs, the theme picker and the window styling, on
// the fake engine and memory preferences.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoMacApp/settings/appearance_tab.h"
#include "KelvoMacApp/settings/general_tab.h"
#include "KelvoMacApp/settings/ignored_tab.h"
#include "KelvoMacApp/settings/settings_views.h"
#include "KelvoMacApp/settings/theme_picker.h"
#include "KelvoMacApp/settings/window_styler.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;

// An engine that forgets a path shown again, as the real one does.
class ForgettingEngine : public testing::FakeEngine {
public:
    // Ignoring is passed to the base class before the guard is taken, so FakeEngine::setIgnored
    // runs without this override holding ignoredLock.
    client::EngineResult<void> setIgnored(const std::string& path, bool ignored) override {
        if (ignored) return FakeEngine::setIgnored(path, true);
        std::lock_guard guard(ignoredLock);
        // Removes every entry equal to the path. A path that isn't in the list changes nothing and
        // still counts as success.
        std::erase(ignoredPaths, path);
        return {};
    }
};

// Returns a list in card order rather than a single id, so a picker with no card selected, or with
// two, fails a comparison instead of passing by its first match.
std::vector<std::string> selectedIds(const ThemePicker& picker) {
    std::vector<std::string> ids;
    for (ThemeOption* option : picker.options())
        if (option->selected()) ids.push_back(option->theme().id);
    return ids;
}

// The search goes through all descendants and takes hidden labels too. Callers use contains(),
// which compares whole strings, so the expected text must be a label's complete text.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (QLabel* label : widget.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

TEST(ThemePicker, SelectsExactlyTheBoundThemeAndWritesEveryClick) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    std::string bound = "nord";
    std::vector<std::string> written;
    // The getter reads bound afresh on each call, while the setter just records. A click therefore
    // doesn't change bound, and written holds exactly the ids that the cards passed on, in click
    // order.
    ThemePicker picker(store, [&] { return bound; }, [&](const std::string& id) { written.push_back(id); });
    ASSERT_EQ(picker.options().size(), color_themes::all().size());
    EXPECT_EQ(selectedIds(picker), std::vector<std::string>{"nord"});

    bound = "no-such-theme";
    picker.options()[0]->setSelected(true);  // stale until the next refresh
    // A second picker is built after bound has changed, so it starts from an id that matches no
    // card. It must select nothing rather than fall back to some theme.
    ThemePicker unknown(store, [&] { return bound; }, [](const std::string&) {});
    EXPECT_TRUE(selectedIds(unknown).empty());

    auto nord = std::find_if(picker.options().begin(), picker.options().end(),
                             [](ThemeOption* o) { return o->theme().id == "nord"; });
    // This card was selected when the picker was built, and clicking it is still expected to write
    // its id.
    QTest::mouseClick(*nord, Qt::LeftButton);
    QTest::mouseClick(picker.options()[1], Qt::LeftButton);
    EXPECT_EQ(written, (std::vector<std::string>{"nord", picker.options()[1]->theme().id}));
}

TEST(ThemePicker, ColumnsAreAtLeast148WideWithGapsOf10) {
    // n columns need 148n + 10(n - 1) pixels: 306 for two, 464 for three and 938 for six. So 305
    // still gives one column, 463 gives two, and 1000 stops at six because seven need 1096. A
    // width below 148 gives one column, not zero.
    for (auto [width, columns] : {std::pair{100, 1}, {148, 1}, {305, 1}, {306, 2}, {464, 3}, {463, 2}, {1000, 6}})
        EXPECT_EQ(themePickerColumns(width), columns) << width;

    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    ThemePicker picker(store, [] { return std::string("kelvo"); }, [](const std::string&) {});
    picker.resize(470, picker.heightForWidth(470));
    // Qt holds back the resize event of a hidden widget until it is shown, so the columns and card
    // geometries are read after this call.
    picker.show();
    EXPECT_EQ(picker.columns(), 3);
    QRect first = picker.options()[0]->geometry(), second = picker.options()[1]->geometry();
    // QRect::right() and bottom() name the last pixel inside the rectangle, hence the extra 1 here
    // and below. With three columns, card 3 is the first of the second row.
    EXPECT_EQ(second.left() - first.right() - 1, 10);
    EXPECT_EQ(picker.options()[3]->geometry().top(), first.bottom() + 1 + 10);
}

TEST(ThemePicker, CardsSpeakBothPaletteNamesAndTheirSelection) {
    ColorTheme catppuccin = color_themes::theme("catppuccin");
    EXPECT_EQ(themeAccessibleName(catppuccin), "Catppuccin, Latte and Mocha");
    ColorTheme sameNames = catppuccin;
    // When both palettes carry the same name, the spoken name drops them and keeps the theme's own
    // name alone.
    sameNames.dark.name = sameNames.light.name = "Plain";
    EXPECT_EQ(themeAccessibleName(sameNames), "Catppuccin");

    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    ThemePicker picker(store, [] { return std::string("catppuccin"); }, [](const std::string&) {});
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&picker);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Theme");
    EXPECT_EQ(group->childCount(), int(color_themes::all().size()));
    for (ThemeOption* option : picker.options()) {
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(option);
        EXPECT_EQ(card->role(), QAccessible::Button);
        EXPECT_EQ(card->state().selected, option->theme().id == "catppuccin") << option->theme().id;
        // The summary is escaped before it is looked up, because the tooltip holds it as HTML: an
        // "&" in a summary appears there as "&amp;".
        EXPECT_EQ(option->toolTip().contains(QString::fromStdString(option->theme().summary).toHtmlEscaped()), true);
    }
}

// Counts the calls and paints nothing, so the test sees how often ThemeSettings asks for styling
// without needing real windows.
class CountingStyling : public WindowStyling {
public:
    void styleAll() override { ++styled; }
    void watch() override { ++watches; }
    int styled = 0, watches = 0;
};

TEST(ThemeSettings, StartTwiceAppliesTwiceButWatchesOnce) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    platform::FixedAppearance desktop(false);
    ThemeSettings settings(defaults, store, desktop);
    CountingStyling windows;
    settings.start(windows);
    settings.start(windows);
    EXPECT_EQ(windows.styled, 2);
    EXPECT_EQ(windows.watches, 1);
    // Taken after both starts, so that writes made up to this point don't count towards the two
    // expected from the assignments.
    int writes = defaults.writes;
    settings.setThemeID("nord");
    settings.setThemeID("nord");
    EXPECT_EQ(windows.styled, 4) << "an equal assignment applies again";
    EXPECT_EQ(defaults.writes, writes + 2) << "and writes again";
    EXPECT_EQ(settings.registrar().notifications("themeID"), 1) << "but notifies only the change";
}

TEST(WindowStyler, PaintsOnlyMarkedWindowsFollowingThemeAppearanceAndActivation) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    platform::FixedAppearance desktop(false);
    ThemeSettings settings(defaults, store, desktop);
    WindowStyler styler(store);
    // The third window stays unmarked and shows that the styler goes by the mark, not by every
    // top-level widget.
    QWidget main, second, foreign;
    markThemedWindow(&main);
    markThemedWindow(&second);
    main.show();
    foreign.show();
    settings.start(styler);
    settings.start(styler);
    EXPECT_EQ(styler.watches(), 1);

    settings.setThemeID("nord");
    settings.setAppearance(ThemeSettings::Choice::dark);
    // Read from the store after both settings have changed, so this is the canvas colour of the
    // new theme's dark palette, which the marked window must match.
    QColor nordDark = store.color(Token::canvas);
    EXPECT_EQ(main.palette().window().color(), nordDark);
    // Qt sets this attribute once a widget has been given a palette of its own, so it detects any
    // painting, whatever the colour.
    EXPECT_FALSE(foreign.testAttribute(Qt::WA_SetPalette)) << "windows not marked are left alone";

    // A window opened later is painted when it becomes active; one already
    // right is not set again.
    second.show();
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers at once, so the palette can be checked on the next line without running
    // the event loop.
    QApplication::sendEvent(&second, &activate);
    EXPECT_EQ(second.palette().window().color(), nordDark);
    // Both marked windows have the right colour by now, so another full pass must leave the count
    // as it is.
    int sets = styler.backgroundsSet();
    styler.styleAll();
    EXPECT_EQ(styler.backgroundsSet(), sets);

    settings.setAppearance(ThemeSettings::Choice::system);
    EXPECT_EQ(store.appearance(), Appearance::light) << "system hands back to the desktop";
    settings.setThemeID(std::string(color_themes::defaultID));
    // The default theme brings the window back to the application's own palette colour instead of
    // a theme canvas.
    EXPECT_EQ(main.palette().window().color(), QApplication::palette().window().color());
}

struct SettingsFixture : testing::WidgetFixture {
    std::shared_ptr<ForgettingEngine> forgetting = std::make_shared<ForgettingEngine>();
    // The engine is swapped in the constructor, before a test calls build(). The typed pointer
    // stays in forgetting so that tests can reach ignoredPaths.
    SettingsFixture() { engine = forgetting; }
};

TEST(SettingsForms, OwnBackgroundOnlyWithTheDefaultTheme) {
    SettingsFixture f;
    AppContext& context = f.build();
    AppearanceTab appearance(context);
    Updates none("", nullptr);
    GeneralTab general(context, none);
    EXPECT_TRUE(appearance.paintsBackground());
    context.themeSettings.setThemeID("nord");
    // The forms are checked after the event loop has run, so a queued theme notification has
    // arrived by then.
    drainEvents();
    EXPECT_FALSE(appearance.paintsBackground());
    EXPECT_FALSE(general.paintsBackground());
    context.themeSettings.setThemeID(std::string(color_themes::defaultID));
    drainEvents();
    EXPECT_TRUE(general.paintsBackground());
}

TEST(SettingsWindow, FixedSizeWithTheRegisteredTabsInOrder) {
    SettingsFixture f;
    AppContext& context = f.build();
    Updates none("", nullptr);
    // The tabs come from the registry, so they are registered before the window is constructed.
    registerSettingsViews(f.registry, none, std::getenv("HOME"));
    SettingsWindow window(context);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), QSize(600, 560));
    EXPECT_EQ(window.maximumSize(), QSize(600, 560));
    EXPECT_TRUE(isThemedWindow(&window));
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "Appearance");
    EXPECT_EQ(tabs->tabText(2), "Ignored");
}

TEST(AppearanceTab, ChoicesGoThroughTheThemeSettings) {
    SettingsFixture f;
    AppContext& context = f.build();
    AppearanceTab tab(context);
    // The button ids are the integer values of ThemeSettings::Choice, so changing that enum also
    // changes which button these lookups find.
    EXPECT_EQ(tab.appearanceChoice()->checkedId(), int(ThemeSettings::Choice::system));
    tab.appearanceChoice()->button(int(ThemeSettings::Choice::dark))->click();
    EXPECT_EQ(f.defaults.values["appearance"], "dark");
    EXPECT_EQ(context.theme.appearance(), Appearance::dark);
    auto nord = std::find_if(tab.picker()->options().begin(), tab.picker()->options().end(),
                             [](ThemeOption* o) { return o->theme().id == "nord"; });
    (*nord)->click();
    // Lets the picker catch up with the new theme before its selection is read.
    drainEvents();
    EXPECT_EQ(f.defaults.values["colorTheme"], "nord");
    EXPECT_EQ(selectedIds(*tab.picker()), std::vector<std::string>{"nord"});
    EXPECT_TRUE(labelTexts(tab).contains(
        "Match System uses each theme’s light palette or its dark one, following your desktop’s light or dark style."));
}

TEST(IgnoredTab, HomeBecomesTildeAndShowAgainReadsTheListAgain) {
    SettingsFixture f;
    AppContext& context = f.build();
    std::string home = "/home/pat";
    // The third path begins with the same characters as home but lies outside it. A plain prefix
    // match would turn it into "~ricia/x".
    f.forgetting->ignoredPaths = {"/home/pat", "/home/pat/Downloads/old.iso", "/home/patricia/x", "/opt/tool"};
    IgnoredTab tab(context, home);
    EXPECT_TRUE(tab.ignored().empty()) << "read when shown";
    tab.show();
    // The list arrives some time after show(), so the test waits for all four paths before it
    // looks at the rows.
    ASSERT_TRUE(testing::waitUntil([&] { return tab.ignored().size() == 4u; }));
    QStringList shownPaths;
    for (QLabel* label : tab.findChildren<QLabel*>())
        if (!label->accessibleName().isEmpty()) shownPaths << label->accessibleName();
    EXPECT_EQ(shownPaths, (QStringList{"~", "~/Downloads/old.iso", "/home/patricia/x", "/opt/tool"}));

    // Added behind the tab's back. It can appear in tab.ignored() only if showAgain() leads to a
    // new read of the engine's list, not just to dropping a row.
    f.forgetting->ignoredPaths.push_back("/added/meanwhile");
    // Loops over a copy, because showAgain() can change the tab's list while the loop is running.
    for (const std::string& path : std::vector<std::string>(tab.ignored())) tab.showAgain(path);
    testing::waitUntil([&] { return tab.ignored().size() == 1u; });
    EXPECT_EQ(tab.ignored(), std::vector<std::string>{"/added/meanwhile"});
    tab.showAgain("/added/meanwhile");
    testing::waitUntil([&] { return tab.ignored().empty(); });
    drainEvents();
    EXPECT_TRUE(f.forgetting->ignoredPaths.empty());
    EXPECT_TRUE(labelTexts(tab).contains(
        "Nothing ignored. Use “Never show again” on any item to hide it from future scans."));
}

TEST(IgnoredTab, WithoutAnEngineShowsTheEmptyText) {
    SettingsFixture f;
    // Set before build(), so the context comes up without an engine. Showing the tab and calling
    // showAgain() must then both leave it empty, with no row buttons.
    f.engineFails = true;
    AppContext& context = f.build();
    IgnoredTab tab(context, "/home/pat");
    tab.show();
    tab.showAgain("/home/pat/x");
    drainEvents();
    EXPECT_TRUE(tab.ignored().empty());
    EXPECT_TRUE(tab.findChildren<StyledButton*>().empty());
}

TEST(GeneralTab, PrivacyRowsFollowTheModelAndUpdatesAreOffWithoutAController) {
    SettingsFixture f;
    AppContext& context = f.build();
    Updates none("", nullptr);
    GeneralTab tab(context, none);
    QStringList texts = labelTexts(tab);
    EXPECT_TRUE(texts.contains("Updates are off in development builds."));
    EXPECT_TRUE(texts.contains("Only the daily update check. No data about you or your files is sent."));
    EXPECT_TRUE(texts.contains("Off"));
    context.model.runner().setAgentServerPort(std::uint16_t(4321));
    f.probes.access = FullDiskAccessStatus::granted;
    // Changing the probe's answer isn't enough by itself: the test calls refreshSystem() to have
    // the model take it up.
    context.model.refreshSystem();
    drainEvents();
    texts = labelTexts(tab);
    EXPECT_TRUE(texts.contains("On, this computer only"));
    // A whole-string match, so the longer "On, this computer only" can't satisfy it.
    EXPECT_TRUE(texts.contains("On"));
    tab.projectsToggle()->click();
    EXPECT_FALSE(context.model.cleanup().includeProjects());
}

}  // namespace
}  // namespace kelvo::app
