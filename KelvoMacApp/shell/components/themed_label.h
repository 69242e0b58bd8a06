#pragma once
// A text in a theme font and a theme colour, always plain text: a file or
// agent name holding "<b>" shows those characters. The colour follows the
// theme and appearance.

#include <QLabel>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_store.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

class ThemedLabel : public QLabel {
public:
    ThemedLabel(const ThemeStore& theme, FontRole font, Token colour, const QString& text = {}, QWidget* parent = nullptr);
    void setColour(Token colour);

private:
    void restyle();

    const ThemeStore& theme_;
    Token colour_;
    Observer observer_;
};

// A ThemedLabel that wraps at word boundaries, so a long text makes it taller
// instead of wider than its column.
ThemedLabel* wordWrappedLabel(const ThemeStore& theme, FontRole font, Token colour, const QString& text, QWidget* parent);

}  // namespace kelvo::app
