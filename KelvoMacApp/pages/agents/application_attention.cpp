/*
 * Alerts just the windows visible at the moment of the call, so with none shown nothing happens.
 */
#include "KelvoMacApp/pages/agents/application_attention.h"

#include <QApplication>
#include <QWidget>

namespace kelvo::app {

void ApplicationAttention::request() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isWindow()) QApplication::alert(window);
}

}  // namespace kelvo::app
