#pragma once
// Whether a network entry is worth the person's attention because of how its
// program is signed.

#include <string>

#include "KelvoSecurity/app_network.h"

namespace kelvo::app {

// False without a signature, for system entries, for entries with no
// established or listening socket, and for this app itself (`ownBundlePath`);
// otherwise by kind: not notarized Developer ID, other certificates, broken,
// ad hoc, unsigned and missing signatures are flagged.
bool needsALook(const security::AppNetwork& entry, const std::string& ownBundlePath);

}  // namespace kelvo::app
