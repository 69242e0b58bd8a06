#pragma once
// The CPU types of a Mach-O executable, read from its header: one for a thin
// file, one per slice of a universal ("fat") file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::security {

inline constexpr std::int32_t kCpuTypeX86_64 = 16777223;
inline constexpr std::int32_t kCpuTypeArm64 = 16777228;

// None when the file cannot be read or is not Mach-O.
std::optional<std::vector<std::int32_t>> machOArchitectures(const std::string& path);

// Only 64-bit Intel, no 64-bit Arm.
bool isIntelOnly(const std::vector<std::int32_t>& architectures);

}  // namespace kelvo::security
