#pragma once
// Whether mandatory access control confines programs: AppArmor enabled, or
// SELinux enforcing.

#include <optional>
#include <string>

namespace kelvo::platform {

// True when `root`/sys/module/apparmor/parameters/enabled says "Y" or
// `root`/sys/fs/selinux/enforce says "1"; false when one of them is there
// and neither says so (AppArmor disabled, SELinux permissive); none when
// neither file is there.
std::optional<bool> mandatory_access_control_on(const std::string& root);

}  // namespace kelvo::platform
