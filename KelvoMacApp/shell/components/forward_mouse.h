#pragma once
// A painted stand-in that puts a real text view over itself at the first
// press keeps the mouse for the rest of that press: it hands each press, move
// and release on to the view's viewport, placed where the view would have
// had it.

class QMouseEvent;
class QWidget;

namespace kelvo::app {

// Sends `event`, received by `from`, to `to` at the same point on screen, and
// accepts `event` as `to` did.
void forwardMouse(QWidget* from, QWidget* to, QMouseEvent* event);

}  // namespace kelvo::app
