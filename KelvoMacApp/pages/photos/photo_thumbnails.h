#pragma once
// The pictures the photos views show, at the size each asks for (points;
// pixels are points times the screen scale), decoded on a pool and cached on
// the GUI thread by id, side and network flag. The cache costs width x
// height x 4 bytes within 256 MiB, least recently used out first: 32 MiB of
// it keeps the cards' drawn faces, whichever view drew them (a few screens of
// cards), and the rest the pictures, so any number of grids and strips stays
// within the limit and faces never push pictures out. A picture bigger than
// the pictures' share, and a miss, are not cached. One instance serves every
// view; it belongs to the GUI thread.
//
// Pictures are decoded on many threads and let go in least-recently-used
// order, which leaves the allocator's heaps full of free holes it keeps:
// browsing a large library held a third more than the cache's limit. So
// every 32 MiB let go, the free pages are handed back to the system, on the
// pool.

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/photos/photo_platform.h"

namespace kelvo::app {

class PhotoThumbnails {
public:
    static constexpr qint64 kCacheBytes = 256LL * 1024 * 1024;
    static constexpr qint64 kFaceBytes = 32LL * 1024 * 1024;

    // A card's square as a view drew it; rough until drawn with filtering.
    struct CardFace {
        QPixmap pixmap;
        bool rough = false;
    };

    static constexpr qint64 kGiveBackStep = 32LL * 1024 * 1024;
    // Hands free heap pages back to the system; runs on the pool.
    using GiveBack = std::function<void()>;
    static void giveBackFreePages();

    // `library` and `pool` outlive this object; `scale` turns points into pixels.
    PhotoThumbnails(platform::PhotoPlatform& library, QThreadPool& pool, double scale,
                    GiveBack giveBack = giveBackFreePages);

    // The primary screen's device pixel ratio, or 2.0 without a screen.
    static double screenScale();
    // "id#side#network", the side truncated to whole points.
    static QString key(const std::string& id, double side, bool network);

    // The cached picture, without asking the library.
    std::optional<QImage> cached(const std::string& id, double side, bool network);
    // The picture, from the cache or the library; none when there is none.
    QCoro::Task<std::optional<QImage>> image(std::string id, double side, bool network);

    // The face kept under `key`, none when not kept; valid until the next keepFace.
    CardFace* face(const QString& key) { return faces_.object(key); }
    // Keeps `face` under `key`, costing its pixels x 4 bytes.
    void keepFace(const QString& key, CardFace face);

    // Pictures and faces together.
    qint64 cacheCost() const { return cache_.totalCost() + faces_.totalCost(); }
    int requests() const { return requests_; }

private:
    // Counts what an insert pushed out; past the step, gives free pages back.
    void noteLetGo(qint64 bytes);

    platform::PhotoPlatform& library_;
    QThreadPool& pool_;
    double scale_;
    QCache<QString, QImage> cache_;
    QCache<QString, CardFace> faces_;
    int requests_ = 0;
    GiveBack giveBack_;
    qint64 letGoSinceGiveBack_ = 0;
    // Gone with this object: a decode that ends later leaves the cache alone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The library's picture of `id` filling a square of `pixels` (aspect fill),
// as an image that owns its pixels; none when there is none. Any thread.
std::optional<QImage> decodeThumbnail(platform::PhotoPlatform& library, const std::string& id, int pixels,
                                      bool network);

}  // namespace kelvo::app
