#pragma once
// Whether security updates install on their own: unattended-upgrades is
// installed and APT's periodic run enables it.

#include <optional>
#include <string>

namespace kelvo::platform {

// None when APT's configuration cannot be read (`root`/etc/apt/apt.conf.d).
std::optional<bool> security_updates_automatic(const std::string& root);

}  // namespace kelvo::platform
