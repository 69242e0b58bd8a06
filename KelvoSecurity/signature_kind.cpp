/*
 * Puts a signature verdict into words and answers two questions about it. The kind decides every
 * answer, and the optional fields are read only for kinds that use them, so a stray value in
 * another kind has no effect.
 */
#include "KelvoSecurity/signature_kind.h"

namespace kelvo::security {

namespace {

// Signer "Jane" with team "T9" gives "Signed by Jane (T9)"; without a signer the fallback stands
// in, and without a team the brackets go too.
std::string signedBy(const std::optional<std::string>& signer, std::string_view fallback,
                     const std::optional<std::string>& team) {
    std::string text = "Signed by " + (signer ? *signer : std::string(fallback));
    if (team) text += " (" + *team + ")";
    return text;
}

}  // namespace

std::string SignatureKind::summary() const {
    switch (kind) {
        case Case::appStore: return "From the App Store";
        case Case::developerID:
            return signedBy(signer, "an identified developer", teamID) +
                   (notarized ? ", notarized by Apple" : ", not notarized");
        case Case::otherCertificate:
            return signedBy(signer, "a developer certificate", teamID) + ", not for distribution";
        case Case::broken: return "Signature doesn't match the file (" + reason + ")";
        case Case::apple: return "Matches the distribution's package";
        case Case::adHoc: return "Ad-hoc signed (no developer identity)";
        case Case::unsigned_: return "Not signed";
        case Case::missing: return "The program is missing";
        case Case::unreadable: return "Owned by the system; Kelvo can't read it to check the signature";
    }
    // Reached only by a value outside the enum; with no default label, compilers can warn about an
    // unhandled case.
    return {};
}

bool SignatureKind::isTrustedDistribution() const {
    // A Developer ID counts only together with notarization.
    return kind == Case::appStore || kind == Case::apple || (kind == Case::developerID && notarized);
}

std::optional<std::string> SignatureKind::team() const {
    if (kind == Case::appStore || kind == Case::developerID || kind == Case::otherCertificate) return teamID;
    return std::nullopt;
}

std::string_view caseName(SignatureKind::Case kind) { return enumName(kSignatureCaseNames, kind); }

}  // namespace kelvo::security
