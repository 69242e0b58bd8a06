#include "KelvoMacApp/settings/appearance_tab.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/shell/components/group_section.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
constexpr std::pair<ThemeSettings::Choice, const char*> kChoices[] = {
    {ThemeSettings::Choice::system, "Match System"},
    {ThemeSettings::Choice::light, "Light"},
    {ThemeSettings::Choice::dark, "Dark"},
};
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
    // A segmented control: three adjoining exclusive buttons.
    line->setSpacing(0);
    choice_ = new QButtonGroup(this);
    for (auto [choice, title] : kChoices) {
        auto* segment = new QPushButton(shown(title), row);
        segment->setCheckable(true);
        choice_->addButton(segment, int(choice));
        line->addWidget(segment);
    }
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
    refresh();
}

void AppearanceTab::refresh() {
    observer_.track([&] {
        if (QAbstractButton* chosen = choice_->button(int(settings_.appearance()))) chosen->setChecked(true);
    });
}

}  // namespace kelvo::app
