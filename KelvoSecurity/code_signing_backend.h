#pragma once
// What the code-signature inspector asks of the system's code-signing
// service: a static code object per path, its validity (optionally against a
// requirement) and its signing information. The inspector's ladder stays the
// same whichever service answers (package provenance here, a fake in tests).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::security {

inline constexpr std::int32_t kErrSecCSUnsigned = -67062;
inline constexpr std::uint32_t kSecCodeSignatureAdhoc = 0x2;

struct SigningInformation {
    std::optional<std::uint32_t> flags;
    std::optional<std::string> teamIdentifier;
    // The subject summary of each certificate, leaf first; none when a
    // certificate has no summary.
    std::vector<std::optional<std::string>> certificateSummaries;
};

class StaticCode {
public:
    virtual ~StaticCode() = default;
    // 0 when valid (the executable and its signature, not the bundle's sealed
    // resources), against `requirement` when one is given; else an error status.
    virtual std::int32_t checkValidity(std::optional<std::string_view> requirement) const = 0;
    virtual SigningInformation signingInformation() const = 0;
};

class CodeSigningBackend {
public:
    virtual ~CodeSigningBackend() = default;
    // A code object for the bundle folder or executable; none when no code
    // object can be made for it.
    virtual std::unique_ptr<StaticCode> createStaticCode(const std::string& path) const = 0;
    // Told the paths about to be asked for, so that a service can look them
    // up together; asking without telling gives the same answers.
    virtual void willCreate(std::span<const std::string> paths) const { (void)paths; }
    // False when the requirement text does not compile.
    virtual bool compileRequirement(std::string_view requirement) const = 0;
    // The service's message for an error status, when it has one.
    virtual std::optional<std::string> errorMessage(std::int32_t status) const = 0;
};

}  // namespace kelvo::security
