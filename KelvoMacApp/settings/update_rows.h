#pragma once
// The rows of the "Updates" section: with a controller, the two automatic
// toggles (downloading only while checking is on), the last check and "Check
// Now"; without one, the note that updates are off. The rows read the
// controller again each time they are shown or changed.

#include <QCheckBox>
#include <QWidget>

#include "KelvoMacApp/launch/update_controller.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

// "Not checked yet", or "Last checked " with the abbreviated date and short time.
QString lastCheckedText(const std::optional<std::chrono::system_clock::time_point>& lastCheck);

class UpdateRows : public QWidget {
public:
    UpdateRows(const ThemeStore& theme, UpdateController* controller, QWidget* parent = nullptr);

    // Present only with a controller.
    QCheckBox* checksToggle() const { return checks_; }
    QCheckBox* downloadsToggle() const { return downloads_; }
    ThemedLabel* lastChecked() const { return lastChecked_; }
    QAbstractButton* checkNow() const { return checkNow_; }

    // Reads the controller's settings and last check again.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    UpdateController* controller_;
    QCheckBox* checks_ = nullptr;
    QCheckBox* downloads_ = nullptr;
    ThemedLabel* lastChecked_ = nullptr;
    StyledButton* checkNow_ = nullptr;
};

}  // namespace kelvo::app
