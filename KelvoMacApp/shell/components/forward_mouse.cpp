/*
 * Re-sends a mouse event to another widget, changing only its local position.
 */
#include "KelvoMacApp/shell/components/forward_mouse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace kelvo::app {

void forwardMouse(QWidget* from, QWidget* to, QMouseEvent* event) {
    QMouseEvent copy(event->type(), to->mapFrom(from, event->position()), event->scenePosition(), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    // sendEvent returns after delivery, so the copy can live on the stack and its accepted flag is
    // final.
    QCoreApplication::sendEvent(to, &copy);
    event->setAccepted(copy.isAccepted());
}

}  // namespace kelvo::app
