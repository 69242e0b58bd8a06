#include "platform/vision/face_search_regions.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace kelvo::platform {

namespace {

constexpr int kCell = 8;                 // the skin map's cell, in pixels
constexpr double kSkinCellShare = 0.2;   // a cell counts as skin from this share on
constexpr double kGreyShare = 0.9;       // a picture this grey has no skin colour to go by
constexpr double kWholeShare = 0.8;      // regions this large: search the whole picture
constexpr int kChromaSpread = 6;         // Cr and Cb this near 128 count as grey
constexpr int kPaperOrInk = 20;          // grey levels this near white or black are no skin
constexpr int kSolidSkin = 5;            // grey skin is at least this wide; smoothed text strokes are not

// A face box reaches past its skin: hair, brows and eyes are not skin-toned.
// The face's skin lies within the patch, so the face is at most about twice
// the patch's short side: a long band of skin tone widens by its thickness,
// not by half its length.
cv::Rect widened(const cv::Rect& skin, int smallest_face, const cv::Size& picture) {
    const int longest = std::max(skin.width, skin.height), shortest = std::min(skin.width, skin.height);
    const int margin = std::max(smallest_face, std::min(longest / 2, shortest));
    cv::Rect box(skin.x - margin, skin.y - margin, skin.width + 2 * margin, skin.height + 2 * margin);
    return box & cv::Rect(0, 0, picture.width, picture.height);
}

// Unites overlapping boxes until none overlap.
std::vector<cv::Rect> united(std::vector<cv::Rect> boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if ((boxes[i] & boxes[j]).area() > 0) {
                    boxes[i] |= boxes[j];
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    return boxes;
}

}  // namespace

std::vector<cv::Rect> face_search_regions(const cv::Mat& bgr, int smallest_face) {
    const cv::Rect whole(0, 0, bgr.cols, bgr.rows);
    cv::Mat ycrcb, skin, grey;
    cv::cvtColor(bgr, ycrcb, cv::COLOR_BGR2YCrCb);
    cv::inRange(ycrcb, cv::Scalar(0, 128 - kChromaSpread, 128 - kChromaSpread),
                cv::Scalar(255, 128 + kChromaSpread, 128 + kChromaSpread), grey);
    if (cv::countNonZero(grey) >= kGreyShare * static_cast<double>(whole.area())) {
        // Grey skin can be any mid-tone, but it is a solid area: paper, ink
        // and the strokes of text are not.
        cv::inRange(ycrcb, cv::Scalar(kPaperOrInk, 0, 0), cv::Scalar(255 - kPaperOrInk, 255, 255), skin);
        cv::morphologyEx(skin, skin, cv::MORPH_OPEN,
                         cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kSolidSkin, kSolidSkin)));
    } else {
        // The classic skin range in Cr and Cb (Chai and Ngan), at any brightness.
        cv::inRange(ycrcb, cv::Scalar(0, 133, 77), cv::Scalar(255, 173, 127), skin);
    }

    cv::Mat cells;
    cv::resize(skin, cells, cv::Size((bgr.cols + kCell - 1) / kCell, (bgr.rows + kCell - 1) / kCell), 0, 0,
               cv::INTER_AREA);
    cv::threshold(cells, cells, kSkinCellShare * 255, 255, cv::THRESH_BINARY);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(cells, labels, stats, centroids, 8, CV_32S);
    // The skin of the smallest face spans at least half its width: small
    // spots and thin strokes of skin tone cannot hold one.
    const int fewestCells = std::max(1, (smallest_face / 2 + kCell - 1) / kCell);
    std::vector<cv::Rect> boxes;
    for (int label = 1; label < count; ++label) {
        const cv::Rect skinCells(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                                 stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
        if (skinCells.width < fewestCells || skinCells.height < fewestCells) continue;
        const cv::Rect skinPixels(skinCells.x * kCell, skinCells.y * kCell, skinCells.width * kCell,
                                  skinCells.height * kCell);
        boxes.push_back(widened(skinPixels, smallest_face, bgr.size()));
    }
    boxes = united(std::move(boxes));
    long long area = 0;
    for (const cv::Rect& box : boxes) area += box.area();
    if (static_cast<double>(area) >= kWholeShare * static_cast<double>(whole.area())) return {whole};
    return boxes;
}

}  // namespace kelvo::platform
