#pragma once
// The offer of a release build started from outside the Applications folders
// to copy itself into the person's Applications folder and restart there.
// Here the Applications folders are /opt (system add-on software) and
// ~/Applications (per-user apps); only the per-user one is the person's to
// write, so the copy goes there. Main thread; synchronous.

#include <expected>
#include <functional>
#include <string>

#include "KelvoMacApp/launch/move_prompt.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

class InstallLocation {
public:
    struct Folders {
        std::string system;  // "/opt"
        std::string user;    // "~/Applications"; also where the copy goes
    };
    struct Actions {
        // Moves an existing copy to the Trash; the error is its description.
        std::function<std::expected<void, std::string>(const std::string& path)> trash;
        // Starts the copy at `appFolder` once the running one has ended.
        std::function<void(const std::string& appFolder)> relaunch;
        std::function<void()> quit;
    };

    static constexpr const char* kDeclinedKey = "Kelvo.DeclinedMoveToApplications";
    static constexpr const char* kReleaseKey = "KelvoReleaseBuild";

    InstallLocation(std::string appFolder, platform::Defaults& defaults, Folders folders, MovePrompt& prompt,
                    Actions actions);

    // Whether the offer is due: an ".app" folder, a release build, not
    // declined, and (links resolved) not inside either Applications folder.
    bool offerDue() const;
    // Makes the offer when due; on "Move to Applications" trashes any copy
    // at the destination, copies the app folder (links and modes kept),
    // relaunches the copy and quits. A failure shows the failure alert and
    // the app goes on.
    void offerMoveIfNeeded();

    std::string destination() const;

private:
    std::expected<void, std::string> move() const;

    std::string appFolder_;
    platform::Defaults& defaults_;
    Folders folders_;
    MovePrompt& prompt_;
    Actions actions_;
};

// Relaunches through /bin/sh after a second; the path travels only as $0,
// never inside the command text.
void relaunchAfterExit(const std::string& appFolder);

}  // namespace kelvo::app
