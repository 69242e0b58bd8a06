#pragma once
// The settings a finding can send the person to on this desktop.

namespace kelvo::platform {

enum class SettingsPanel {
    diskEncryption,  // encrypting the disk
    firewall,        // the host firewall
    updates,         // updates and installing them on their own
    sharing,         // remote login and screen sharing
    users,           // accounts and automatic login
    appPermissions,  // what sandboxed apps may use
};

}  // namespace kelvo::platform
