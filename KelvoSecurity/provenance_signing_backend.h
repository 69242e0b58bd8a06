#pragma once
// Code signatures answered by package provenance: a file whose recorded dpkg
// md5sum still matches is the distribution's own ("apple"), a recorded file
// that changed has a broken signature, and an unrecorded file is unsigned
// (and never read). A bundle folder is judged by its main executable.

#include <memory>
#include <string>

#include "KelvoSecurity/code_signing_backend.h"
#include "platform/security/dpkg_provenance.h"

namespace kelvo::security {

inline constexpr std::int32_t kErrSecCSSignatureFailed = -67061;

class ProvenanceSigningBackend : public CodeSigningBackend {
public:
    // `indexFile`: where verdicts are kept between processes (see
    // platform/security/provenance_index.h); empty keeps them in memory.
    explicit ProvenanceSigningBackend(std::string admindir, std::string indexFile = {});

    std::unique_ptr<StaticCode> createStaticCode(const std::string& path) const override;
    // Looks the files judged for `paths` up together (see
    // DpkgProvenance::lookUp).
    void willCreate(std::span<const std::string> paths) const override;
    bool compileRequirement(std::string_view requirement) const override;
    std::optional<std::string> errorMessage(std::int32_t status) const override;

    const platform::DpkgProvenance& provenance() const { return provenance_; }

private:
    platform::DpkgProvenance provenance_;
};

}  // namespace kelvo::security
