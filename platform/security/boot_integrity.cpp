#include "platform/security/boot_integrity.h"

#include <fstream>
#include <iterator>

namespace kelvo::platform {

namespace {

// The EFI global variable's vendor GUID, part of every such variable's name.
constexpr const char* kSecureBootVariable =
    "/sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c";

// efivarfs gives four bytes of attributes, then the value: one byte, 1 when on.
std::optional<bool> secure_boot(const std::string& root) {
    std::ifstream in(root + kSecureBootVariable, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 5) return std::nullopt;
    return bytes[4] == 1;
}

// The file lists the modes with the one in force in brackets:
// "none [integrity] confidentiality".
std::optional<bool> lockdown(const std::string& root) {
    std::ifstream in(root + "/sys/kernel/security/lockdown");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    std::size_t open = line.find('[');
    std::size_t close = line.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    std::string mode = line.substr(open + 1, close - open - 1);
    if (mode == "none") return false;
    if (mode == "integrity" || mode == "confidentiality") return true;
    return std::nullopt;
}

}  // namespace

std::optional<bool> boot_integrity_guarded(const std::string& root) {
    std::optional<bool> boot = secure_boot(root);
    std::optional<bool> kernel = lockdown(root);
    if (!boot || !kernel) return std::nullopt;
    return *boot && *kernel;
}

}  // namespace kelvo::platform
