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

#include "platform/photos/codecs/heif_picture.h"

namespace kelvo::platform {

namespace {

// The scale the target asks of a picture of this size; never above 1.
double neededScale(double width, double height, const PhotoImageRequest& request) {
    if (width <= 0 || height <= 0 || request.targetWidth <= 0 || request.targetHeight <= 0) return 1;
    const double sx = request.targetWidth / width, sy = request.targetHeight / height;
    return std::min(1.0, request.contentMode == PhotoContentMode::aspectFit ? std::min(sx, sy) : std::max(sx, sy));
}

std::optional<PhotoImage> scaled(const cv::Mat& picture, const PhotoImageRequest& request) {
    if (picture.empty()) return std::nullopt;
    const double scale = neededScale(picture.cols, picture.rows, request);
    cv::Mat out = picture;
    if (scale < 1) {
        const cv::Size size(std::max(1, static_cast<int>(std::lround(picture.cols * scale))),
                            std::max(1, static_cast<int>(std::lround(picture.rows * scale))));
        cv::resize(picture, out, size, 0, 0, cv::INTER_AREA);
    }
    if (out.type() != CV_8UC3) return std::nullopt;
    PhotoImage image{out.cols, out.rows, {}};
    const cv::Mat packed = out.isContinuous() ? out : out.clone();
    image.bgr.assign(packed.data, packed.data + packed.total() * packed.elemSize());
    return image;
}

std::optional<std::vector<std::uint8_t>> readAll(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

// The shown size from the header: width and height swapped for orientations 5-8.
std::pair<long long, long long> headerSize(const std::vector<std::uint8_t>& bytes) {
    try {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
        image->readMetadata();
        long long w = image->pixelWidth(), h = image->pixelHeight();
        auto& exif = image->exifData();
        if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); it != exif.end() && it->count() > 0) {
            const long orientation = it->toLong();
            if (orientation >= 5 && orientation <= 8) std::swap(w, h);
        }
        return {w, h};
    } catch (const std::exception&) {
        return {0, 0};
    }
}

}  // namespace

std::pair<long long, long long> picture_size(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {0, 0};
    const auto bytes = readAll(fd);
    ::close(fd);
    if (!bytes) return {0, 0};
    if (is_heif(*bytes)) return heif_size(*bytes);
    if (auto size = headerSize(*bytes); size.first > 0 && size.second > 0) return size;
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
    const auto bytes = readAll(fd);
    if (!bytes || bytes->empty()) return std::nullopt;
    if (is_heif(*bytes)) return scaled(decode_heif(*bytes), request);
    const auto [width, height] = headerSize(*bytes);
    int flags = cv::IMREAD_COLOR;
    switch (reduction_for(width, height, request)) {
        case 8: flags = cv::IMREAD_REDUCED_COLOR_8; break;
        case 4: flags = cv::IMREAD_REDUCED_COLOR_4; break;
        case 2: flags = cv::IMREAD_REDUCED_COLOR_2; break;
        default: break;
    }
    const cv::Mat encoded(1, static_cast<int>(bytes->size()), CV_8UC1, const_cast<std::uint8_t*>(bytes->data()));
    return scaled(cv::imdecode(encoded, flags), request);
}

}  // namespace kelvo::platform
