#pragma once
// The photo views' stage: a dark backdrop in light and dark appearance, and
// the fixed text colours on it (the palette's dark-form text colours), the
// same for every theme.

#include <QColor>

namespace kelvo::app {

class ThemeStore;

// The palette's stage colour for the current appearance; a read inside an
// Observer's track repaints on an appearance change.
QColor stageColor(const ThemeStore& theme);
QColor onStage();
QColor onStageSecondary();
QColor onStageTertiary();

}  // namespace kelvo::app
