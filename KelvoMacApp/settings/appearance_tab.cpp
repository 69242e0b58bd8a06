/*
 * Lays out the light or dark choice and the theme picker, and connects both to ThemeSettings. A
 * click on a segment writes the choice to the settings, and refresh() reads it back to check the
 * matching segment, so a change made elsewhere also shows. The picker gets one callback to read
 * the theme id and one to store it, and plays no part in refresh().
 */
#include "KelvoMacApp/settings/appearance_tab.h"

#include <QHBoxLayout>

#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/shell/components/group_section.h"
#include "KelvoMacApp/shell/components/segmented_control.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// By the choices' raw values, which are the segments' ids.
constexpr const char* kChoiceTitles[] = {"Match System", "Light", "Dark"};
// A segment's id is cast straight to a Choice, and the titles are listed in the same order.
// Reordering the enum would make a label apply the wrong choice; for example, id 2 must be both
// "Dark" and Choice::dark.
static_assert(int(ThemeSettings::Choice::system) == 0 && int(ThemeSettings::Choice::dark) == 2);
}

AppearanceTab::AppearanceTab(AppContext& context, QWidget* parent)
    : SettingsForm(context.theme, parent), settings_(context.themeSettings), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;

    auto* look = new GroupSection(theme, std::nullopt, std::nullopt, widget());
    auto* row = new QWidget(look);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 6);
    line->addWidget(new ThemedLabel(theme, FontRole::body, Token::textPrimary, shown("Appearance"), row));
    line->addStretch(1);
    QStringList titles;
    for (const char* title : kChoiceTitles) titles << shown(title);
    auto* segments = new SegmentedControl(theme, titles, row);
    line->addWidget(segments);
    choice_ = segments->group();
    // idClicked comes from a person's click, not from setChecked(), so the check made in refresh()
    // is not written back to the settings.
    connect(choice_, &QButtonGroup::idClicked, this,
            [this](int id) { settings_.setAppearance(ThemeSettings::Choice(id)); });
    look->content()->addWidget(row);
    look->content()->addWidget(settingsCaption(
        theme, shown("Match System uses each theme’s light palette or its dark one, following your desktop’s light or "
                     "dark style."),
        look));
    column()->addWidget(look);

    auto* themes = new GroupSection(theme, shown("Theme"), std::nullopt, widget());
    picker_ = new ThemePicker(
        theme, [this] { return settings_.themeID(); }, [this](const std::string& id) { settings_.setThemeID(id); },
        themes);
    auto* padded = new QWidget(themes);
    auto* pad = new QVBoxLayout(padded);
    pad->setContentsMargins(10, 4 + 10, 10, 4 + 10);
    pad->addWidget(picker_);
    themes->content()->addWidget(padded);
    column()->addWidget(themes);
    column()->addWidget(settingsCaption(
        theme, shown("Familiar themes follow their open-source palettes (MIT), adjusted where text needed more contrast."),
        widget(), Token::textTertiary));
    column()->addStretch(1);
    // Comes last because refresh() needs choice_. This first run also starts the tracking that
    // leads to later ones.
    refresh();
}

void AppearanceTab::refresh() {
    observer_.track([&] {
        // button() returns null for an id without a segment, in which case the current check is
        // left alone.
        if (QAbstractButton* chosen = choice_->button(int(settings_.appearance()))) chosen->setChecked(true);
    });
}

}  // namespace kelvo::app
