#pragma once
// The bundle of the running executable, found through /proc/self/exe:
// executables in .../Contents/MacOS, resources in .../Contents/Resources.

#include "platform/desktop/bundle.h"

namespace kelvo::platform {

class AppFolderBundle : public Bundle {
public:
    // `executable` is the program's own path; empty reads /proc/self/exe.
    explicit AppFolderBundle(std::string executable = {});
    std::string executableDir() const override;
    std::string resourcesDir() const override;

private:
    std::string executable_;
};

}  // namespace kelvo::platform
