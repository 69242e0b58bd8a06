/*
 * Builds the settings window's content once, from the tabs registered at that moment; a tab
 * registered later does not appear. Each tab's factory runs here, whether or not its tab is ever
 * opened.
 */
#include "KelvoMacApp/shell/settings_window.h"

#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

SettingsWindow::SettingsWindow(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(shown("Settings"));
    setFixedSize(600, 560);
    setProperty(kThemedWindowProperty, true);
    // Escape and Ctrl+W close it, as they close the person's other windows.
    for (QKeySequence keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    auto* column = new QVBoxLayout(this);
    const auto& tabs = context.registry.settingsTabs();
    if (tabs.empty()) {
        column->addWidget(new EmptyState(context.theme, "gearshape", shown("Settings"),
                                         shown("Settings arrive with the settings window."), nullptr, this));
        // Leaves tabs_ null, which showTab() takes as having nothing to switch.
        return;
    }
    auto* tabWidget = new QTabWidget(this);
    tabs_ = tabWidget;
    for (const SettingsTab& tab : tabs) tabWidget->addTab(tab.make(context, tabWidget), shown(tab.title));
    column->addWidget(tabWidget);
}

void SettingsWindow::showTab(std::string_view title) {
    if (!tabs_) return;
    // Tab labels went through shown(), so the title is reworded the same way before comparing. The
    // loop does not stop at a match: of two tabs with equal labels, the last comes forward.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == shown(title)) tabs_->setCurrentIndex(i);
}

}  // namespace kelvo::app
