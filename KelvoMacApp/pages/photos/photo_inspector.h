#pragma once
// The inspector panel of the photos page: the focused photo's picture, date,
// facts and mark button (or a hint when nothing is focused), the keyboard
// list and the promise.

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <optional>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class PhotoThumbnails;
class PictureBox;
class StyledButton;

class PhotoInspector : public QWidget {
public:
    static constexpr double kSide = 400;

    PhotoInspector(AppContext& context, PhotoThumbnails& thumbnails, QWidget* parent = nullptr);

private:
    void refresh();
    void load(std::string id);

    AppContext& context_;
    PhotoThumbnails& thumbnails_;
    Observer observer_;
    QWidget* block_ = nullptr;
    std::optional<std::string> shownFocus_;
    std::optional<QImage> image_;
    PictureBox* picture_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* facts_ = nullptr;
    QLabel* favourite_ = nullptr;
    StyledButton* mark_ = nullptr;
    QWidget* hint_ = nullptr;
};

}  // namespace kelvo::app
