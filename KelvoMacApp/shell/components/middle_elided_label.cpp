/*
 * Cuts the text anew on each resize, from the kept whole, so a widened label regains its
 * characters.
 */
#include "KelvoMacApp/shell/components/middle_elided_label.h"

#include <utility>

namespace kelvo::app {

MiddleElidedLabel::MiddleElidedLabel(const ThemeStore& theme, FontRole role, Token colour, QString text,
                                     QWidget* parent)
    : ThemedLabel(theme, role, colour, text, parent), full_(std::move(text)) {
    setAccessibleName(full_);
    setMinimumWidth(40);
    // The cut text's own width must not steer the layout, so the horizontal hint is ignored.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
    setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, width()));
    ThemedLabel::resizeEvent(event);
}

}  // namespace kelvo::app
