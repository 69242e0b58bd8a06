/*
 * Sorts code into signature kinds by asking a backend a series of questions and stopping at the
 * first that settles it. inspect rules out missing and unreadable files, then unsigned, broken and
 * ad hoc code, and then tries the requirements from Apple's own to Developer ID. The compiled
 * state of those requirements is shared by all calls and worked out on first use.
 */
#include "KelvoSecurity/code_signature.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace kelvo::security {

namespace {

constexpr std::array<std::string_view, 5> kSignerPrefixes = {
    "Developer ID Application: ", "Apple Development: ", "Apple Distribution: ", "Mac Developer: ",
    "3rd Party Mac Developer Application: "};

}  // namespace

CodeSignature::CodeSignature(std::shared_ptr<const CodeSigningBackend> backend) : backend_(std::move(backend)) {}

const CodeSignature::Requirements& CodeSignature::requirements() const {
    // Runs once per object, with other threads waiting until the flags are filled in; after that
    // they are just read.
    std::call_once(compiled_, [this] {
        requirements_.apple = backend_->compileRequirement(appleReq);
        requirements_.appStore = backend_->compileRequirement(appStoreReq);
        requirements_.developerID = backend_->compileRequirement(developerIDReq);
        requirements_.notarized = backend_->compileRequirement(notarizedReq);
    });
    return requirements_;
}

void CodeSignature::willInspect(std::span<const std::string> paths) const { backend_->willCreate(paths); }

SignatureKind CodeSignature::inspect(const std::string& path) const {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return SignatureKind::missing();
    // The read test is for files; a directory goes on to the backend whatever its permissions.
    if (!S_ISDIR(st.st_mode) && ::access(path.c_str(), R_OK) != 0) return SignatureKind::unreadable();

    std::unique_ptr<StaticCode> code = backend_->createStaticCode(path);
    if (!code) return SignatureKind::unsignedCode();
    std::int32_t validity = code->checkValidity(std::nullopt);
    // Has to come before the general test for a nonzero status, which would report unsigned code
    // as broken.
    if (validity == kErrSecCSUnsigned) return SignatureKind::unsignedCode();

    SigningInformation info = code->signingInformation();
    bool adHoc = info.flags && (*info.flags & kSecCodeSignatureAdhoc) != 0;
    std::optional<std::string> signer;
    // The leaf certificate comes first and names the signer; an empty list or a leaf without a
    // summary leaves signer unset.
    if (!info.certificateSummaries.empty() && info.certificateSummaries.front())
        signer = cleanSigner(*info.certificateSummaries.front());

    if (validity != 0) {
        std::optional<std::string> message = backend_->errorMessage(validity);
        return SignatureKind::broken(message ? *message : "error " + std::to_string(validity));
    }
    if (adHoc) return SignatureKind::adHoc();
    const Requirements& req = requirements();
    // A requirement that didn't compile is skipped as if unmet. Without the Developer ID one, code
    // that gets this far is classed as another certificate.
    if (req.apple && code->checkValidity(appleReq) == 0) return SignatureKind::apple();
    if (req.appStore && code->checkValidity(appStoreReq) == 0) return SignatureKind::appStore(info.teamIdentifier);
    if (!req.developerID || code->checkValidity(developerIDReq) != 0)
        return SignatureKind::otherCertificate(info.teamIdentifier, signer);
    // Notarization doesn't change the kind; it is recorded as a flag on the Developer ID result.
    bool notarized = req.notarized && code->checkValidity(notarizedReq) == 0;
    return SignatureKind::developerID(info.teamIdentifier, signer, notarized);
}

std::string CodeSignature::cleanSigner(std::string_view summary) {
    std::string_view text = summary;
    for (std::string_view prefix : kSignerPrefixes)
        if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    // Searches from the end so that just the last group goes: "Apple Development: Tools (Beta)
    // (TEAM1)" becomes "Tools (Beta)".
    std::size_t open = text.rfind(" (");
    if (open != std::string_view::npos && text.ends_with(")")) text = text.substr(0, open);
    return std::string(text);
}

}  // namespace kelvo::security
