#pragma once
// Whether the system's own software is guarded from change: UEFI Secure Boot
// lets only signed boot loaders and kernels start, and the kernel's lockdown
// keeps even root from changing the running kernel.

#include <optional>
#include <string>

namespace kelvo::platform {

// True when Secure Boot is on and lockdown is "integrity" or
// "confidentiality"; false when either is off. None when either cannot be
// told: no EFI firmware (`root`/sys/firmware/efi), no SecureBoot variable in
// its efivars, or no `root`/sys/kernel/security/lockdown.
std::optional<bool> boot_integrity_guarded(const std::string& root);

}  // namespace kelvo::platform
