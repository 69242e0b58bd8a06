#pragma once
// The Photos page: the header with the library's meta line and the scan
// button, then by the permission and the scan the access placeholder, the
// settings placeholder, the progress line, the first-scan placeholder or the
// report: category tabs, the stage with the proposal banner, the category's
// explanation and its group rows or photo grid, and the delete bar. The
// large preview lies over the page while the model names a photo. Each time
// the page is shown it reads the permission and scans when there is no
// report yet. Keys j, k, x and Space (and the arrows) work on the category.

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace kelvo::app {

class CategoryTab;
class ElidedLabel;
class CategoryTabRow;
class GroupRow;
class PageHeader;
class PhotoItems;
class PhotoListView;
class PhotoPreview;
class PhotoThumbnails;
class ScanProgressLine;
class StageButton;
class StyledButton;

class PhotosPage : public QWidget {
public:
    PhotosPage(AppContext& context, PhotoThumbnails& thumbnails, QWidget* parent = nullptr);

    // The report area's keys: true when handled.
    bool handleKey(int key, const QString& text, bool autoRepeat);
    PhotoPreview* preview() const { return preview_; }
    QWidget* shownForm() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QWidget* buildReport();
    QWidget* buildDeleteBar();
    void showCategory();
    // Gives the group rows in or near view their strips and takes them from
    // rows far out of it.
    void showStripsInView();
    void scrollToFocused();

    AppContext& context_;
    PhotoThumbnails& thumbnails_;
    Observer observer_;
    PageHeader* header_;
    StyledButton* scanButton_;
    QStackedWidget* forms_;
    QWidget* accessForm_;
    QWidget* deniedForm_;
    QWidget* progressForm_;
    ScanProgressLine* progress_;
    QWidget* firstScanForm_;
    QWidget* reportForm_;
    std::vector<CategoryTab*> tabs_;
    CategoryTabRow* tabRow_ = nullptr;
    QWidget* area_;
    QLabel* banner_;
    QLabel* explanation_;
    StageButton* selectAll_;
    QLabel* nothing_;
    QScrollArea* groupsScroll_ = nullptr;
    QVBoxLayout* groupsColumn_;
    std::vector<GroupRow*> groups_;
    std::vector<std::string> groupIDs_;
    PhotoItems* gridItems_;
    PhotoListView* grid_;
    QWidget* deleteBar_;
    QWidget* selectionForm_;
    QLabel* selectionCount_;
    ElidedLabel* selectionBytes_;
    QWidget* lastForm_;
    QAbstractButton* lastUndo_;
    QLabel* lastText_;
    PhotoPreview* preview_ = nullptr;
    std::vector<std::string> selectAllIDs_;
};

}  // namespace kelvo::app
