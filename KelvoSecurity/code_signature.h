#pragma once
// Classifies the code signature of an app bundle or an executable.

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "KelvoSecurity/code_signing_backend.h"
#include "KelvoSecurity/signature_kind.h"

namespace kelvo::security {

class CodeSignature {
public:
    explicit CodeSignature(std::shared_ptr<const CodeSigningBackend> backend);

    // The kind for the bundle folder or executable at `path`. Blocking (it
    // hashes the executable); never fails; safe from many threads at once.
    SignatureKind inspect(const std::string& path) const;
    // Tells the service the paths about to be inspected, so that it can look
    // them up together (one pass over the package records for a few
    // programs); inspect() answers the same without it.
    void willInspect(std::span<const std::string> paths) const;

    // A certificate subject summary turned into the signer name: the known
    // role prefixes and a trailing parenthesised team code removed.
    static std::string cleanSigner(std::string_view summary);

    static constexpr std::string_view appleReq = "anchor apple";
    static constexpr std::string_view appStoreReq =
        "anchor apple generic and certificate leaf[field.1.2.840.113635.100.6.1.9] exists";
    static constexpr std::string_view developerIDReq =
        "anchor apple generic and certificate 1[field.1.2.840.113635.100.6.2.6] exists and certificate "
        "leaf[field.1.2.840.113635.100.6.1.13] exists";
    static constexpr std::string_view notarizedReq = "notarized";

private:
    struct Requirements {
        bool apple = false, appStore = false, developerID = false, notarized = false;
    };
    const Requirements& requirements() const;

    std::shared_ptr<const CodeSigningBackend> backend_;
    mutable std::once_flag compiled_;
    mutable Requirements requirements_;
};

}  // namespace kelvo::security
