#pragma once
// The current colour theme and its colours, and the appearance they resolve
// in. Readable from any thread (a lock guards theme, colours and cache); a
// read on the main thread inside an Observer's track subscribes it to
// "theme", so a new theme or appearance repaints every view that painted.
// The cache keeps the colours of every theme selected, so each is built once.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <QColor>

#include "KelvoDesignTokens/color_theme.h"
#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/theme/dynamic_color.h"
#include "KelvoMacApp/theme/theme_colors.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

class ThemeStore {
public:
    // Starts on the theme stored under "colorTheme" (the default theme when
    // missing or unknown); writes nothing.
    explicit ThemeStore(const platform::Defaults& defaults);

    ColorTheme theme() const;
    ThemeColors colors() const;
    Appearance appearance() const;
    // One colour of the current theme, resolved for the current appearance.
    QColor color(Token token) const;
    // The cost colour of a step (1...3; anything else is step 4) and the
    // readable label colour on it.
    QColor cost(int step) const;
    QColor onCost(int step) const;

    // Makes `theme` current; the current theme again (by id) changes nothing.
    void select(const ColorTheme& theme);
    void setAppearance(Appearance appearance);

    // How many theme colour sets were built (each theme once).
    int builds() const;
    ObservationRegistrar& registrar() { return registrar_; }

private:
    mutable ObservationRegistrar registrar_;
    mutable std::mutex lock_;
    ColorTheme theme_;
    std::shared_ptr<const ThemeColors> colors_;
    std::map<std::string, std::shared_ptr<const ThemeColors>> cache_;
    Appearance appearance_ = Appearance::light;
    int builds_ = 0;
};

}  // namespace kelvo::app
