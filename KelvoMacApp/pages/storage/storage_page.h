#pragma once
// The storage map: pick a root (home, startup disk, any folder), have it
// read, then browse it as a treemap above a list of the same children, with
// a breadcrumb of the folders opened. Nothing here changes a file; ticking
// a row only adds it to the plan.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

class QHBoxLayout;
class QStackedLayout;
class QToolButton;

namespace kelvo::app {

class MapNodeList;
class FileChooser;
class PageHeader;
class StyledButton;
class ThemedLabel;
class TreemapView;
class ScanProgressLine;

class StoragePage : public QWidget {
public:
    StoragePage(AppContext& context, FileChooser& chooser, QWidget* parent = nullptr);

    void chooseFolder();
    QString meta() const;
    QString infoText() const;
    QToolButton* rootMenu() const { return rootMenu_; }
    StyledButton* mapButton() const { return mapButton_; }
    TreemapView* treemap() const { return treemap_; }
    MapNodeList* childList() const { return children_; }
    // The crumb buttons, root first.
    std::vector<StyledButton*> crumbs() const { return crumbs_; }

private:
    void refresh();
    void rebuildCrumbs(const std::vector<client::MapNode>& stack);
    void showInfo();

    AppContext& context_;
    FileChooser& chooser_;
    Observer observer_;
    PageHeader* header_;
    QToolButton* rootMenu_;
    StyledButton* mapButton_;
    QStackedLayout* forms_;
    ScanProgressLine* progress_;
    QWidget* emptyForm_;
    QWidget* progressForm_;
    QWidget* mapForm_;
    QHBoxLayout* crumbRow_;
    std::vector<StyledButton*> crumbs_;
    std::vector<std::string> crumbPaths_;
    ThemedLabel* info_;
    TreemapView* treemap_;
    MapNodeList* children_;
};

}  // namespace kelvo::app
