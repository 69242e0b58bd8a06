/*
 * Applies the exclusions first, then lets the signature kind decide.
 */
#include "KelvoMacApp/model/needs_a_look.h"

namespace kelvo::app {

bool needsALook(const security::AppNetwork& entry, const std::string& ownBundlePath) {
    // Must precede the switch, which dereferences the signature.
    if (!entry.signature || entry.isSystem) return false;
    if (entry.established().empty() && entry.listening().empty()) return false;
    if (entry.appPath && *entry.appPath == ownBundlePath) return false;
    using Case = security::SignatureKind::Case;
    switch (entry.signature->kind) {
        case Case::appStore:
        case Case::apple:
        case Case::unreadable:
            return false;
        case Case::developerID:
            return !entry.signature->notarized;
        case Case::otherCertificate:
        case Case::broken:
        case Case::adHoc:
        case Case::unsigned_:
        case Case::missing:
            return true;
    }
    // Reached only by a kind outside the listed cases; having no `default` lets compilers warn
    // when a new one is unhandled.
    return false;
}

}  // namespace kelvo::app
