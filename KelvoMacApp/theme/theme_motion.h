#pragma once
// The animation curves. Springs are approximated by an overshooting curve of
// the spring's response time.

#include <QEasingCurve>

namespace kelvo::app {

struct Motion {
    int milliseconds;
    QEasingCurve curve;

    static Motion hover() { return {120, QEasingCurve::OutQuad}; }
    static Motion press() { return {80, QEasingCurve::OutQuad}; }
    static Motion selection() { return {250, QEasingCurve::OutCubic}; }
    static Motion sidekick() { return {380, QEasingCurve::OutCubic}; }
};

}  // namespace kelvo::app
