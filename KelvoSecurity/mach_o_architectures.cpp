/*
 * Reads the start of a file with one pread and picks the CPU type fields out of its header, trying
 * the fat magics first and then the thin ones in either byte order. isIntelOnly judges the
 * resulting list without reading anything itself.
 */
#include "KelvoSecurity/mach_o_architectures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace kelvo::security {

namespace {

constexpr std::uint32_t kFatMagic = 0xcafebabe;
constexpr std::uint32_t kFatMagic64 = 0xcafebabf;
constexpr std::uint32_t kMachMagic = 0xfeedface;
constexpr std::uint32_t kMachMagic64 = 0xfeedfacf;
// A fat header lists few slices; Java class files share the magic but carry
// a version number (45 and up) where the count would be.
constexpr std::uint32_t kMaxSlices = 32;

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}
std::uint32_t littleEndian(const unsigned char* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
}

}  // namespace

std::optional<std::vector<std::int32_t>> machOArchitectures(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the S_ISREG test
    // below then turns away whatever is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    std::array<unsigned char, 8 + kMaxSlices * 32> header{};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::pread(fd, header.data(), header.size(), 0);
    ::close(fd);
    if (n < 8) return std::nullopt;
    const std::size_t got = static_cast<std::size_t>(n);

    std::uint32_t magic = bigEndian(header.data());
    if (magic == kFatMagic || magic == kFatMagic64) {
        std::uint32_t count = bigEndian(header.data() + 4);
        std::size_t entry = magic == kFatMagic ? 20 : 32;
        // The table must lie within the bytes read: two 20-byte entries need 8 + 40 = 48. The
        // buffer holds 8 + 32 * 32 = 1032 bytes, enough for the largest table allowed.
        if (count == 0 || count > kMaxSlices || 8 + count * entry > got) return std::nullopt;
        std::vector<std::int32_t> types;
        for (std::uint32_t i = 0; i < count; ++i)
            types.push_back(static_cast<std::int32_t>(bigEndian(header.data() + 8 + i * entry)));
        return types;
    }
    if (magic == kMachMagic || magic == kMachMagic64)
        return std::vector<std::int32_t>{static_cast<std::int32_t>(bigEndian(header.data() + 4))};
    // In a little-endian file the magic appears reversed, and the CPU type has to be read in that
    // same order.
    std::uint32_t swapped = littleEndian(header.data());
    if (swapped == kMachMagic || swapped == kMachMagic64)
        return std::vector<std::int32_t>{static_cast<std::int32_t>(littleEndian(header.data() + 4))};
    return std::nullopt;
}

bool isIntelOnly(const std::vector<std::int32_t>& architectures) {
    // An empty list gives false, since x86_64 must be present.
    return std::ranges::find(architectures, kCpuTypeArm64) == architectures.end() &&
           std::ranges::find(architectures, kCpuTypeX86_64) != architectures.end();
}

}  // namespace kelvo::security
