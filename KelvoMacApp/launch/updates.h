#pragma once
// Whether this build can update itself, and the update controller when it
// can. Debian updates the app through its packages and no update framework
// is linked, so the app makes no controller: there is no "Check for
// Updates…" command and the settings say updates are off. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "KelvoMacApp/launch/update_controller.h"

namespace kelvo::app {

class Updates {
public:
    // Names of the two Info.plist entries an update framework needs.
    static constexpr const char* kFeedKey = "KelvoUpdateFeedURL";
    static constexpr const char* kPublicKeyKey = "KelvoUpdatePublicKey";

    using ControllerFactory = std::function<std::unique_ptr<UpdateController>()>;

    // True when `appFolder` ends in ".app" and its Info.plist holds a
    // non-empty public key string and a feed address string.
    static bool configured(const std::string& appFolder);

    // Makes the controller (started at once) only when configured and a
    // framework is given; `canCheck` is read from it once.
    Updates(const std::string& appFolder, const ControllerFactory& framework);

    UpdateController* controller() const { return controller_.get(); }
    bool canCheck() const { return canCheck_; }

private:
    std::unique_ptr<UpdateController> controller_;
    bool canCheck_ = false;
};

}  // namespace kelvo::app
