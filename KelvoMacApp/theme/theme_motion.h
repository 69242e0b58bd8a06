#pragma once
// The animation curves. Springs are approximated by an overshooting curve of
// the spring's response time.

#include <QEasingCurve>

namespace kelvo::app {

struct Motion {
    int milliseconds;
    QEasingCurve curve;

    static Motion hover() { return {.milliseconds = 120, .curve = QEasingCurve::OutQuad}; }
    static Motion press() { return {.milliseconds = 80, .curve = QEasingCurve::OutQuad}; }
    static Motion selection() { return {.milliseconds = 250, .curve = QEasingCurve::OutCubic}; }
    static Motion sidekick() { return {.milliseconds = 380, .curve = QEasingCurve::OutCubic}; }
};

}  // namespace kelvo::app
