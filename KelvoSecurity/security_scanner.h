#pragma once
// A whole security check: the six areas one after another.

#include <functional>

#include "KelvoSecurity/security_environment.h"
#include "KelvoSecurity/security_report.h"

namespace kelvo::security {

enum class FullDiskAccess { granted, notGranted };

class SecurityScanner {
public:
    static constexpr std::string_view kPrivacySkipped =
        "Seeing which apps hold camera, microphone and other permissions needs Full Disk Access.";
    // The privacy area when there is no permission store to read.
    static constexpr std::string_view kNoPermissionStore =
        "Only sandboxed (Flatpak) apps hold such permissions here, and none were found.";

    // Blocking: run it on a pool or background thread. `progress` is called
    // with each area just before its check starts, from the calling thread.
    static SecurityReport run(const SecurityEnvironment& env, FullDiskAccess access,
                              const std::function<void(Area)>& progress);
};

}  // namespace kelvo::security
