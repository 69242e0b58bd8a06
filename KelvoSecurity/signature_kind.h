#pragma once
// What a code signature says about a program or app bundle.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo::security {

struct SignatureKind {
    enum class Case {
        appStore,          // team
        developerID,       // team, signer, notarized
        otherCertificate,  // team, signer
        broken,            // reason
        apple,
        adHoc,
        unsigned_,  // "unsigned" (a C++ keyword)
        missing,
        unreadable,
    };
    Case kind = Case::unsigned_;
    std::optional<std::string> teamID;
    std::optional<std::string> signer;
    bool notarized = false;
    std::string reason;

    static SignatureKind appStore(std::optional<std::string> team) { return {Case::appStore, std::move(team), {}, false, {}}; }
    static SignatureKind developerID(std::optional<std::string> team, std::optional<std::string> signer, bool notarized) {
        return {Case::developerID, std::move(team), std::move(signer), notarized, {}};
    }
    static SignatureKind otherCertificate(std::optional<std::string> team, std::optional<std::string> signer) {
        return {Case::otherCertificate, std::move(team), std::move(signer), false, {}};
    }
    static SignatureKind broken(std::string reason) { return {Case::broken, {}, {}, false, std::move(reason)}; }
    static SignatureKind apple() { return {Case::apple, {}, {}, false, {}}; }
    static SignatureKind adHoc() { return {Case::adHoc, {}, {}, false, {}}; }
    static SignatureKind unsignedCode() { return {Case::unsigned_, {}, {}, false, {}}; }
    static SignatureKind missing() { return {Case::missing, {}, {}, false, {}}; }
    static SignatureKind unreadable() { return {Case::unreadable, {}, {}, false, {}}; }

    // One sentence for facts, the network inspector and the agent tools.
    std::string summary() const;
    // The App Store, Apple, or a notarized Developer ID.
    bool isTrustedDistribution() const;
    // The signing team of appStore, developerID and otherCertificate.
    std::optional<std::string> team() const;

    bool operator==(const SignatureKind&) const = default;
};

inline constexpr EnumNames<SignatureKind::Case, 9> kSignatureCaseNames{{
    {SignatureKind::Case::appStore, "appStore"},
    {SignatureKind::Case::developerID, "developerID"},
    {SignatureKind::Case::otherCertificate, "otherCertificate"},
    {SignatureKind::Case::broken, "broken"},
    {SignatureKind::Case::apple, "apple"},
    {SignatureKind::Case::adHoc, "adHoc"},
    {SignatureKind::Case::unsigned_, "unsigned"},
    {SignatureKind::Case::missing, "missing"},
    {SignatureKind::Case::unreadable, "unreadable"},
}};

// "appStore", "developerID", ..., "unsigned", ...
std::string_view caseName(SignatureKind::Case kind);

}  // namespace kelvo::security
