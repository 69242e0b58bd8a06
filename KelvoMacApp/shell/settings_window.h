#pragma once
// The settings window: one tab per registered settings tab, or a note while
// none is registered.

#include <QWidget>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class SettingsWindow : public QWidget {
public:
    SettingsWindow(AppContext& context, QWidget* parent = nullptr);
};

}  // namespace kelvo::app
