/*
 * Loads the saved theme and appearance, and pushes them to the theme store, the application
 * palette and the windows. Each setter updates its tracked value, writes the preference and ends
 * in apply(), which does all the pushing. The constructor only reads, so nothing shows until
 * apply() runs, normally through start().
 */
#include "KelvoMacApp/theme/theme_settings.h"

#include <QGuiApplication>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoMacApp/foundation/enum_names.h"
#include "KelvoMacApp/theme/token_palette.h"

namespace kelvo::app {

namespace {
// These names are what is written to the preferences, so renaming one makes a saved choice
// unreadable and it falls back to system.
constexpr EnumNames<ThemeSettings::Choice, 3> kChoices{{
    {ThemeSettings::Choice::system, "system"},
    {ThemeSettings::Choice::light, "light"},
    {ThemeSettings::Choice::dark, "dark"},
}};

std::string storedThemeID(const platform::Defaults& defaults) {
    // Going through the theme lookup means the id held at launch belongs to a theme the lookup
    // returned, not necessarily the stored text.
    return color_themes::theme(defaults.string("colorTheme")).id;
}

ThemeSettings::Choice storedChoice(const platform::Defaults& defaults) {
    auto raw = defaults.string("appearance");
    return raw ? ThemeSettings::choiceFromRaw(*raw).value_or(ThemeSettings::Choice::system)
               : ThemeSettings::Choice::system;
}
}  // namespace

std::string_view ThemeSettings::rawValue(Choice choice) { return enumName(kChoices, choice); }

std::optional<ThemeSettings::Choice> ThemeSettings::choiceFromRaw(std::string_view raw) {
    return enumFromName(kChoices, raw);
}

ThemeSettings::ThemeSettings(platform::Defaults& defaults, ThemeStore& store,
                             const platform::SystemAppearance& system)
    : defaults_(defaults),
      store_(store),
      system_(system),
      themeID_(registrar_, "themeID", storedThemeID(defaults)),
      appearance_(registrar_, "appearance", storedChoice(defaults)) {}

void ThemeSettings::setThemeID(std::string id) {
    themeID_.set(id);
    defaults_.setString("colorTheme", id);
    apply();
}

void ThemeSettings::setAppearance(Choice choice) {
    appearance_.set(choice);
    defaults_.setString("appearance", rawValue(choice));
    apply();
}

void ThemeSettings::apply() {
    store_.select(color_themes::theme(themeID_.peek()));
    Choice choice = appearance_.peek();
    // The desktop counts only under system: with a dark desktop, light gives false and system
    // gives true.
    bool dark = choice == Choice::dark || (choice == Choice::system && system_.prefersDark());
    store_.setAppearance(dark ? Appearance::dark : Appearance::light);
    // tokenPalette reads the store, so this must follow both store updates. The cast yields null
    // without a GUI application, where there is no palette to set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setPalette(tokenPalette(store_));
    if (windows_) windows_->styleAll();
}

void ThemeSettings::start(WindowStyling& windows) {
    // Noted before windows_ is overwritten, or a first start would look like a repeat and never
    // watch. windows_ is set before apply() so that this first pass also styles the windows.
    bool watching = windows_ != nullptr;
    windows_ = &windows;
    apply();
    if (!watching) windows.watch();
}

}  // namespace kelvo::app
