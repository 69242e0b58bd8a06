#pragma once
// Runs a step once a window has painted for the first time, so that a modal
// alert opened then stands in front of a finished window rather than a
// half-laid-out one.

#include <QWidget>

#include <functional>

namespace kelvo::app {

// Calls `then` on the main thread after the first paint of `window` (the
// top-level widget itself) has been handled, queued so that the whole
// window is on the screen first. Call it before that paint, e.g. right
// after `show()`; a window that never paints never runs `then`.
void afterFirstPaint(QWidget& window, std::function<void()> then);

}  // namespace kelvo::app
