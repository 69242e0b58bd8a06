#pragma once
// The large preview laid over the photos page while the model names a photo
// to preview: the picture on a near-black backdrop with its date, size, mark
// state and key hints. It takes the keyboard: Escape and Space close it, "x"
// marks (once per press), the arrows step through the category. A click on
// the backdrop closes it.

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/model/photos_model.h"

namespace kelvo::app {

class PhotoThumbnails;
class ThemeStore;

class PhotoPreview : public QWidget {
public:
    static constexpr double kSide = 1600;

    PhotoPreview(const ThemeStore& theme, PhotosModel& photos, PhotoThumbnails& thumbnails, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    void load(std::string id);

    const ThemeStore& theme_;
    PhotosModel& photos_;
    PhotoThumbnails& thumbnails_;
    Observer observer_;
    std::string shown_;
    std::optional<QImage> image_;
};

}  // namespace kelvo::app
