#pragma once
// The freedesktop workspace: reveal through org.freedesktop.FileManager1 on
// the session bus, else open the parent folder; addresses through the
// desktop's handlers; the Trash is $XDG_DATA_HOME/Trash/files. Never a shell.

#include "platform/desktop/workspace.h"

namespace kelvo::platform {

class DesktopWorkspace : public Workspace {
public:
    void reveal(const std::string& path) override;
    bool openAddress(const std::string& address) override;
    void openTrash() override;
};

}  // namespace kelvo::platform
