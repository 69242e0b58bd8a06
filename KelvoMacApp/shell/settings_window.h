#pragma once
// The settings window: one tab per registered settings tab, or a note while
// none is registered.

#include <QWidget>

#include <string_view>

class QTabWidget;

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class SettingsWindow : public QWidget {
public:
    SettingsWindow(AppContext& context, QWidget* parent = nullptr);
    // Brings the tab titled `title` forward; an unknown title changes nothing.
    void showTab(std::string_view title);

private:
    QTabWidget* tabs_ = nullptr;
};

}  // namespace kelvo::app
