/*
 * Builds a frameless vertical scroll area around one body widget and repaints that body's
 * background to suit the theme. The constructor calls restyle only after setWidget, because
 * restyle reaches the body through widget(), which is null until then.
 */
#include "KelvoMacApp/settings/settings_form.h"

#include "KelvoDesignTokens/color_themes.h"

namespace kelvo::app {

SettingsForm::SettingsForm(const ThemeStore& theme, QWidget* parent)
    : QScrollArea(parent), theme_(theme), observer_([this] { restyle(); }, this) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // an unnamed filler; its controls take the focus
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(this);
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(18);
    setWidget(body);
    // An unfilled viewport lets whatever lies behind the form show through whenever restyle leaves
    // the body unfilled too.
    viewport()->setAutoFillBackground(false);
    restyle();
}

void SettingsForm::restyle() {
    observer_.track([&] {
        bool standard = theme_.theme().id == color_themes::defaultID;
        QWidget* body = widget();
        body->setAutoFillBackground(standard);
        if (standard) {
            QPalette palette = body->palette();
            palette.setColor(QPalette::Window, theme_.color(Token::inset));
            body->setPalette(palette);
        }
    });
}

}  // namespace kelvo::app
