/*
 * Decodes library photos on a thread pool and keeps the results in a cache limited by bytes. image
 * answers from the cache or awaits a decode made by decodeThumbnail, then stores the picture if
 * the cache still exists. Drawn card faces have a second cache with a limit of its own. Inserts
 * into either report what they pushed out to noteLetGo, which from time to time queues giveBack_
 * on the pool.
 */
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <qcoro/qcorofuture.h>

#include <malloc.h>

#include <cmath>
#include <future>

#include "KelvoMacApp/foundation/background.h"

namespace kelvo::app {

namespace {
QFuture<std::optional<QImage>> decodeOffMain(QThreadPool& pool, platform::PhotoPlatform& library, std::string id,
                                             int pixels, bool network) {
    // The job owns its id but merely refers to the library, which has to outlive every job on the
    // pool.
    return offMain(pool, [&library, id = std::move(id), pixels, network] {
        return decodeThumbnail(library, id, pixels, network);
    });
}
}  // namespace

std::optional<QImage> decodeThumbnail(platform::PhotoPlatform& library, const std::string& id, int pixels,
                                      bool network) {
    const auto assets = library.fetchAssetsWithLocalIdentifiers({id}, std::nullopt);
    if (assets.empty()) return std::nullopt;
    // The handler is called exactly once, on any thread.
    std::promise<std::optional<platform::PhotoImage>> delivered;
    auto picture = delivered.get_future();
    library.requestImage(assets.front(),
                         platform::PhotoImageRequest{pixels, pixels, platform::PhotoContentMode::aspectFill, network},
                         [&delivered](std::optional<platform::PhotoImage> image) {
                             delivered.set_value(std::move(image));
                         });
    // Blocks until the handler has delivered, which keeps `delivered`, captured by reference, in
    // scope until then. On the GUI thread this wait would freeze the interface.
    auto image = picture.get();
    // A picture of 100 x 50 needs 15,000 bytes; with a shorter buffer the wrapper below would read
    // past its end.
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->bgr.size() < static_cast<std::size_t>(image->width) * image->height * 3)
        return std::nullopt;
    // Borrows the buffer of `image`, so it must not be returned itself: the buffer goes when this
    // function ends.
    QImage wrapped(image->bgr.data(), image->width, image->height, image->width * 3, QImage::Format_BGR888);
    return wrapped.convertToFormat(QImage::Format_RGB32);  // a deep copy the view paints fastest
}

PhotoThumbnails::PhotoThumbnails(platform::PhotoPlatform& library, QThreadPool& pool, double scale,
                                 GiveBack giveBack)
    : library_(library),
      pool_(pool),
      scale_(scale),
      cache_(kCacheBytes - kFaceBytes),
      faces_(kFaceBytes),
      giveBack_(std::move(giveBack)) {}

void PhotoThumbnails::giveBackFreePages() { ::malloc_trim(0); }

void PhotoThumbnails::noteLetGo(qint64 bytes) {
    letGoSinceGiveBack_ += bytes;
    if (letGoSinceGiveBack_ < kGiveBackStep) return;
    // Starts from zero again: two lots of 20 MiB trigger one hand-back at 40, and the 8 above the
    // step are not carried over.
    letGoSinceGiveBack_ = 0;
    pool_.start(giveBack_);
}

double PhotoThumbnails::screenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 2.0;
}

QString PhotoThumbnails::key(const std::string& id, double side, bool network) {
    return QString::fromStdString(id) + '#' + QString::number(static_cast<qlonglong>(std::trunc(side))) + '#' +
           (network ? "true" : "false");
}

std::optional<QImage> PhotoThumbnails::cached(const std::string& id, double side, bool network) {
    // The lookup also makes the entry the most recently used one.
    if (const QImage* found = cache_.object(key(id, side, network))) return *found;
    return std::nullopt;
}

void PhotoThumbnails::keepFace(const QString& key, CardFace face) {
    const qint64 cost = qint64(face.pixmap.width()) * face.pixmap.height() * 4;
    // What was let go is the old total plus the new cost, less the total afterwards: 30 + 4 - 31
    // MiB means 3 were pushed out. An entry replaced under the same key counts too.
    const qint64 before = faces_.totalCost() + cost;
    if (faces_.insert(key, new CardFace(std::move(face)), cost)) noteLetGo(before - faces_.totalCost());
}

QCoro::Task<std::optional<QImage>> PhotoThumbnails::image(std::string id, double side, bool network) {
    if (auto found = cached(id, side, network)) co_return found;
    ++requests_;
    const int pixels = static_cast<int>(std::lround(side * scale_));
    QFuture<std::optional<QImage>> decoding = decodeOffMain(pool_, library_, id, pixels, network);
    // Taken before the await, because alive_ can't be read once this object is gone.
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<QImage> picture = co_await decoding;
    if (picture && !alive.expired()) {  // a decode may end after this cache is gone
        const qint64 cost = qint64(picture->width()) * picture->height() * 4;
        // QCache takes nothing costlier than its limit: such a picture stays uncached.
        if (cost <= kCacheBytes - kFaceBytes) {
            const qint64 before = cache_.totalCost() + cost;
            if (cache_.insert(key(id, side, network), new QImage(*picture), cost)) noteLetGo(before - cache_.totalCost());
        }
    }
    co_return picture;
}

}  // namespace kelvo::app
