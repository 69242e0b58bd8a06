#pragma once
// The freedesktop workspace: reveal through org.freedesktop.FileManager1 on
// the session bus, else open the parent folder; addresses through the
// desktop's handlers; programs started detached; the Trash is
// $XDG_DATA_HOME/Trash/files. Never a shell.

#include <string_view>

#include "platform/desktop/workspace.h"

namespace kelvo::platform {

// Addresses of the other system's settings panes ("x-apple.systempreferences:…")
// mean nothing here; handing them to the desktop could start any program that
// claims the scheme.
bool isForeignSettingsAddress(std::string_view address);

class DesktopWorkspace : public Workspace {
public:
    void reveal(const std::string& path) override;
    bool openAddress(const std::string& address) override;
    void openTrash() override;
    bool launch(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace kelvo::platform
