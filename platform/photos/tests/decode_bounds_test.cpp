// Memory: files built to make a decoder hold far more than the decode
// budget get no picture, and the process's peak stays within that budget.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/photos/codecs/library_image.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::ScratchDir;

constexpr long long kBudgetKiB = 48 << 10;
// Room for the decoder's own tables and the test's small pictures.
constexpr long long kSlackKiB = 16 << 10;

long long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field)) return std::stoll(line.substr(std::string(field).size()));
    return -1;
}

// Starts the peak over from what the process holds now.
long long reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return status_kib("VmRSS:");
}

// Decodes the file as an analysis rendition would be asked for; the peak
// (KiB) above what was held before.
std::pair<bool, long long> decode_peak(const fs::path& file) {
    const long long before = reset_peak();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << file;
    const auto image = decode_library_image(fd, false, PhotoImageRequest{384, 384, PhotoContentMode::aspectFill, false});
    ::close(fd);
    return {image.has_value(), status_kib("VmHWM:") - before};
}

// A small progressive JPEG whose frame then declares width x height.
std::vector<std::uint8_t> progressive_jpeg_declaring(int width, int height) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", cv::Mat(64, 64, CV_8UC3, cv::Scalar(40, 120, 200)), bytes,
                 {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    for (std::size_t at = 2; at + 9 < bytes.size();) {
        if (bytes[at + 1] == 0xC2) {
            bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[at + 6] = static_cast<std::uint8_t>(height & 0xFF);
            bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[at + 8] = static_cast<std::uint8_t>(width & 0xFF);
            return bytes;
        }
        at += 2 + ((std::size_t{bytes[at + 2]} << 8) | bytes[at + 3]);
    }
    ADD_FAILURE() << "no progressive frame";
    return bytes;
}

TEST(DecodeBounds, APictureDeclaringHugeSizeIsNotDecoded) {
    ScratchDir dir;
    const auto bomb = progressive_jpeg_declaring(12000, 12000);
    std::ofstream(dir / "bomb.jpg", std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()),
                                                             static_cast<std::streamsize>(bomb.size()));
    const auto [decoded, peak] = decode_peak(dir / "bomb.jpg");
    EXPECT_FALSE(decoded);
    EXPECT_LT(peak, kBudgetKiB + kSlackKiB);
}

TEST(DecodeBounds, AHugeFileNamedLikeAPhotoIsNotReadWhole) {
    ScratchDir dir;
    const auto head = progressive_jpeg_declaring(64, 64);
    {
        std::ofstream out(dir / "sparse.jpg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    }
    fs::resize_file(dir / "sparse.jpg", 512ull << 20);  // sparse: costs no disk
    const auto [decoded, peak] = decode_peak(dir / "sparse.jpg");
    EXPECT_FALSE(decoded);
    EXPECT_LT(peak, kBudgetKiB + kSlackKiB);
}

TEST(DecodeBounds, AnOrdinaryPhotoStillDecodes) {
    ScratchDir dir;
    ASSERT_TRUE(cv::imwrite((dir / "photo.jpg").string(), cv::Mat(1200, 1600, CV_8UC3, cv::Scalar(10, 200, 90)),
                            {cv::IMWRITE_JPEG_PROGRESSIVE, 1}));
    EXPECT_TRUE(decode_peak(dir / "photo.jpg").first);
}

}  // namespace
}  // namespace kelvo::platform
