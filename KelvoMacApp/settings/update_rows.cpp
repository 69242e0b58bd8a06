/*
 * Shows a controller's update settings and passes the user's changes back to it. The controller
 * holds the real state: each handler writes to it and then calls reload, which copies everything
 * back into the widgets. Without a controller only a caption is built.
 */
#include "KelvoMacApp/settings/update_rows.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "KelvoMacApp/settings/setting_rows.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

QString lastCheckedText(const std::optional<std::chrono::system_clock::time_point>& lastCheck) {
    if (!lastCheck) return shown("Not checked yet");
    // The cast drops fractions of a second, which the displayed date and time do not need.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(lastCheck->time_since_epoch()).count();
    QDateTime when = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    QLocale locale;
    return shown("Last checked ") + locale.toString(when.date(), "MMM d, yyyy") + ", " +
           locale.toString(when.time(), QLocale::ShortFormat);
}

UpdateRows::UpdateRows(const ThemeStore& theme, UpdateController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    if (!controller_) {
        auto* off = settingsCaption(theme, shown("Updates are off in development builds."), this);
        off->setContentsMargins(12, 8, 12, 8);
        column->addWidget(off);
        // Leaving here keeps the four widget pointers null, so callers of the accessors must check
        // them, and reload has its own guard.
        return;
    }
    checks_ = settingsToggle(shown("Check for updates automatically"), this);
    downloads_ = settingsToggle(shown("Download and install updates automatically"), this);
    column->addWidget(checks_);
    column->addWidget(downloads_);
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    lastChecked_ = new ThemedLabel(theme, FontRole::caption, Token::textSecondary, {}, row);
    checkNow_ = new StyledButton(theme, StyledButton::Style::secondary, shown("Check Now"), row);
    line->addWidget(lastChecked_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(checkNow_, 0, Qt::AlignVCenter);
    column->addWidget(row);

    // The reload after the write also updates the downloads toggle, whose enabled state depends on
    // this one.
    connect(checks_, &QCheckBox::toggled, this, [this](bool on) {
        controller_->setAutomaticallyChecks(on);
        reload();
    });
    connect(downloads_, &QCheckBox::toggled, this, [this](bool on) {
        controller_->setAutomaticallyDownloads(on);
        reload();
    });
    connect(checkNow_, &QAbstractButton::clicked, this, [this] {
        controller_->checkForUpdates();
        // The label shows whatever last check the controller reports at this moment; a check that
        // finishes later appears at the next reload.
        reload();
    });
    reload();
}

void UpdateRows::reload() {
    if (!controller_) return;
    // Without the blockers, setChecked would emit toggled, and the handlers would write the value
    // back and call reload again. They lift when the function returns.
    QSignalBlocker quietChecks(checks_), quietDownloads(downloads_);
    checks_->setChecked(controller_->automaticallyChecks());
    downloads_->setChecked(controller_->automaticallyDownloads());
    downloads_->setEnabled(controller_->automaticallyChecks());
    lastChecked_->setText(lastCheckedText(controller_->lastCheck()));
}

void UpdateRows::showEvent(QShowEvent* event) {
    // The controller's values may have changed while the rows were hidden, so they are read before
    // the widget appears.
    reload();
    QWidget::showEvent(event);
}

}  // namespace kelvo::app
