#include "platform/photos/codecs/library_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/photos/codecs/decode_budget.h"
#include "platform/photos/codecs/heif_picture.h"
#include "platform/photos/codecs/png_reduced_picture.h"

namespace kelvo::platform {

namespace {

// Room for one full-size 12-MP decode (36 MB) beside the reduced ones of the
// other threads (under 1 MB each).
constexpr std::size_t kDecodeBudgetBytes = 48u << 20;

DecodeBudget& decode_budget() {
    static DecodeBudget budget(kDecodeBudgetBytes);
    return budget;
}

// What a decode of a `width` x `height` picture at 1/`reduction` holds as
// 8-bit BGR; the whole budget when the header gave no size.
std::size_t decoded_bytes(long long width, long long height, int reduction) {
    if (width <= 0 || height <= 0) return kDecodeBudgetBytes;
    const auto side = [reduction](long long n) { return static_cast<std::size_t>((n + reduction - 1) / reduction); };
    return side(width) * side(height) * 3;
}

// The scale the target asks of a picture of this size; never above 1.
double neededScale(double width, double height, const PhotoImageRequest& request) {
    if (width <= 0 || height <= 0 || request.targetWidth <= 0 || request.targetHeight <= 0) return 1;
    const double sx = request.targetWidth / width, sy = request.targetHeight / height;
    return std::min(1.0, request.contentMode == PhotoContentMode::aspectFit ? std::min(sx, sy) : std::max(sx, sy));
}

enum class ChannelOrder { bgr, rgb };

// The picture fitted to the request, as packed BGR. An RGB picture is turned
// to BGR after it is shrunk, so the conversion touches only the small copy.
std::optional<PhotoImage> scaled(const cv::Mat& picture, const PhotoImageRequest& request,
                                 ChannelOrder order = ChannelOrder::bgr) {
    if (picture.empty()) return std::nullopt;
    const double scale = neededScale(picture.cols, picture.rows, request);
    cv::Mat out = picture;
    if (scale < 1) {
        const cv::Size size(std::max(1, static_cast<int>(std::lround(picture.cols * scale))),
                            std::max(1, static_cast<int>(std::lround(picture.rows * scale))));
        cv::resize(picture, out, size, 0, 0, cv::INTER_AREA);
    }
    if (out.type() != CV_8UC3) return std::nullopt;
    if (order == ChannelOrder::rgb) {
        cv::Mat bgr;
        cv::cvtColor(out, bgr, cv::COLOR_RGB2BGR);
        out = bgr;
    }
    PhotoImage image{out.cols, out.rows, {}};
    const cv::Mat packed = out.isContinuous() ? out : out.clone();
    image.bgr.assign(packed.data, packed.data + packed.total() * packed.elemSize());
    return image;
}

// A picture file is held whole while it is decoded; one larger than the
// whole decode budget is not read (a photo's file is a few megabytes).
constexpr off_t kMaxPictureFileBytes = kDecodeBudgetBytes;
// Pictures declaring more pixels than this are not decoded: a progressive
// JPEG holds a whole-image coefficient buffer whatever the reduction, which
// the budget cannot see (900 MP cost gigabytes).
constexpr long long kMaxPicturePixels = 100'000'000;

std::optional<std::vector<std::uint8_t>> readAll(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPictureFileBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

// The frame size a JPEG's SOF segment declares, which is what libjpeg
// allocates for, whatever the metadata says; none when there is no frame.
std::optional<std::pair<long long, long long>> jpegFrameSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 9 <= bytes.size()) {
            const long long height = (bytes[at + 5] << 8) | bytes[at + 6];
            const long long width = (bytes[at + 7] << 8) | bytes[at + 8];
            return std::pair{width, height};
        }
        if (marker == 0xDA || length < 2) return std::nullopt;  // scan data before any frame
        at += 2 + length;
    }
    return std::nullopt;
}

// True when the picture declares more pixels than are ever decoded.
bool tooManyPixels(long long width, long long height) {
    return width > 0 && height > 0 && width > kMaxPicturePixels / height;
}

struct Header {
    long long width = 0, height = 0;  // as shown: swapped for orientations 5-8
    long orientation = 1;
};

Header readHeader(std::span<const std::uint8_t> bytes) {
    try {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
        image->readMetadata();
        Header header{image->pixelWidth(), image->pixelHeight()};
        auto& exif = image->exifData();
        if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); it != exif.end() && it->count() > 0)
            header.orientation = it->toLong();
        if (header.orientation >= 5 && header.orientation <= 8) std::swap(header.width, header.height);
        return header;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::pair<long long, long long> picture_size(const std::string& path) {
    // Non-blocking: a FIFO at the path must not hold the import.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {0, 0};
    const auto bytes = readAll(fd);
    ::close(fd);
    if (!bytes) return {0, 0};
    if (is_heif(*bytes)) {
        const auto heif = HeifPicture::open(*bytes);
        return heif ? heif->size() : std::pair<long long, long long>{0, 0};
    }
    if (const auto header = readHeader(*bytes); header.width > 0 && header.height > 0)
        return {header.width, header.height};
    const cv::Mat encoded(1, static_cast<int>(bytes->size()), CV_8UC1, const_cast<std::uint8_t*>(bytes->data()));
    const cv::Mat decoded = cv::imdecode(encoded, cv::IMREAD_COLOR);
    return {decoded.cols, decoded.rows};
}

int reduction_for(long long width, long long height, const PhotoImageRequest& request) {
    const double scale = neededScale(static_cast<double>(width), static_cast<double>(height), request);
    for (int factor : {8, 4, 2})
        if (1.0 / factor >= scale) return factor;
    return 1;
}

std::optional<PhotoImage> decode_library_image(int fd, bool isVideo, const PhotoImageRequest& request) {
    if (isVideo) {
        // The descriptor was opened without following links; read through it.
        cv::VideoCapture capture("/proc/self/fd/" + std::to_string(fd));
        cv::Mat frame;
        if (!capture.isOpened() || !capture.read(frame)) return std::nullopt;
        return scaled(frame, request);
    }
    const auto read = readAll(fd);
    if (!read || read->empty()) return std::nullopt;
    const std::span<const std::uint8_t> bytes = *read;
    if (is_heif(bytes)) {
        // libheif has no reduced decode.
        auto heif = HeifPicture::open(bytes);
        if (!heif) return std::nullopt;
        const auto [width, height] = heif->size();
        if (tooManyPixels(width, height)) return std::nullopt;
        const auto lease = decode_budget().acquire(decoded_bytes(width, height, 1));
        auto image = scaled(heif->decodeRgb(), request, ChannelOrder::rgb);
        heif.reset();  // libheif's full-size picture goes before the lease does
        return image;
    }
    const auto header = readHeader(bytes);
    if (tooManyPixels(header.width, header.height)) return std::nullopt;
    if (const auto frame = jpegFrameSize(bytes); frame && tooManyPixels(frame->first, frame->second))
        return std::nullopt;
    const int reduction = reduction_for(header.width, header.height, request);
    // An upright PNG is reduced while it is read; a turned one goes the whole
    // way below, where OpenCV turns it.
    if (reduction > 1 && header.orientation == 1 && is_png(bytes))
        if (auto reduced = decode_png_reduced(bytes, reduction)) return scaled(*reduced, request);
    int flags = cv::IMREAD_COLOR;
    switch (reduction) {
        case 8: flags = cv::IMREAD_REDUCED_COLOR_8; break;
        case 4: flags = cv::IMREAD_REDUCED_COLOR_4; break;
        case 2: flags = cv::IMREAD_REDUCED_COLOR_2; break;
        default: break;
    }
    const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(bytes.data()));
    // OpenCV reduces JPEGs while decoding; other formats are decoded whole and
    // then reduced, so they hold the full size while decoding.
    const bool reducedWhileDecoding = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    const auto lease =
        decode_budget().acquire(decoded_bytes(header.width, header.height, reducedWhileDecoding ? reduction : 1));
    return scaled(cv::imdecode(encoded, flags), request);
}

}  // namespace kelvo::platform
