#include "KelvoSecurity/provenance_signing_backend.h"

#include <sys/stat.h>

#include "KelvoSecurity/bundle_executable.h"

namespace kelvo::security {

namespace {

// Package provenance knows no identities: the distribution's own files
// satisfy every requirement, and the checks stop at the first ("anchor apple").
class ProvenanceCode : public StaticCode {
public:
    explicit ProvenanceCode(std::int32_t validity) : validity_(validity) {}
    std::int32_t checkValidity(std::optional<std::string_view>) const override { return validity_; }
    SigningInformation signingInformation() const override { return {}; }

private:
    std::int32_t validity_;
};

// The file judged for `path`: a bundle folder's main executable, else the
// path itself; none for a folder without one.
std::optional<std::string> judgedFile(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return bundleExecutable(path);
    return path;
}

}  // namespace

ProvenanceSigningBackend::ProvenanceSigningBackend(std::string admindir, std::string indexFile)
    : provenance_(std::move(admindir), std::move(indexFile)) {}

std::unique_ptr<StaticCode> ProvenanceSigningBackend::createStaticCode(const std::string& path) const {
    const std::optional<std::string> file = judgedFile(path);
    if (!file) return nullptr;
    switch (provenance_.verdict(*file)) {
        case platform::DpkgProvenance::Verdict::matches: return std::make_unique<ProvenanceCode>(0);
        case platform::DpkgProvenance::Verdict::changed:
            return std::make_unique<ProvenanceCode>(kErrSecCSSignatureFailed);
        case platform::DpkgProvenance::Verdict::unrecorded:
        case platform::DpkgProvenance::Verdict::notRegular:
        case platform::DpkgProvenance::Verdict::unreadable: return nullptr;
    }
    return nullptr;
}

void ProvenanceSigningBackend::willCreate(std::span<const std::string> paths) const {
    std::vector<std::string> files;
    for (const std::string& path : paths)
        if (auto file = judgedFile(path)) files.push_back(std::move(*file));
    provenance_.lookUp(files);
}

bool ProvenanceSigningBackend::compileRequirement(std::string_view) const { return true; }

std::optional<std::string> ProvenanceSigningBackend::errorMessage(std::int32_t status) const {
    if (status == kErrSecCSSignatureFailed) return "changed since its package was installed";
    return std::nullopt;
}

}  // namespace kelvo::security
