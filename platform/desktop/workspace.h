#pragma once
// Handing the person over to the desktop: show a file in the file manager,
// open an address, open the Trash. None reports anything the person sees; the
// answer only says whether the desktop took the request.

#include <string>
#include <vector>

namespace kelvo::platform {

class Workspace {
public:
    virtual ~Workspace() = default;
    // Shows the file manager with `path` selected (its parent folder when the
    // file manager cannot select).
    virtual void reveal(const std::string& path) = 0;
    // Opens an address (file, https, settings); false when nothing handles it.
    virtual bool openAddress(const std::string& address) = 0;
    // Opens the folder that holds the person's trashed files.
    virtual void openTrash() = 0;
    // Starts a desktop program (a settings window) on its own, not as a
    // child that ends with the app; false when it could not be started.
    virtual bool launch(const std::string& program, const std::vector<std::string>& args) = 0;
};

}  // namespace kelvo::platform
