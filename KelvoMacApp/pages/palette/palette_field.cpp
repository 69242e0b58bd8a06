/*
 * A line edit that passes the palette's toggle, arrow and Escape keys on to its surroundings and
 * edits with the rest.
 */
#include "KelvoMacApp/pages/palette/palette_field.h"

#include <QKeyEvent>

namespace kelvo::app {

namespace {
bool isPaletteToggle(const QKeyEvent& key) {
    // Qt's ControlModifier is the Command key on macOS. Further modifiers do not match.
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_K);
}
}  // namespace

bool PaletteField::event(QEvent* event) {
    // Left unaccepted, the override lets the window's shortcut fire.
    if (event->type() == QEvent::ShortcutOverride && isPaletteToggle(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void PaletteField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    // Ignored keys go to the parent widget.
    case Qt::Key_Escape: event->ignore(); return;
    default: QLineEdit::keyPressEvent(event);
    }
}

}  // namespace kelvo::app
