#pragma once
// The largest files the last storage map found, biggest first, each with the
// folder holding it, its age and size, to be ticked into the plan. The page
// never walks the disk: its only way to a new list is a new map.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class EmptyState;
class MapNodeList;
class PageHeader;
class ScanPageFrame;
class StyledButton;

// "N files over 50 MB · B · in ~/root", or "From the storage map" before a map.
std::string largeFilesMeta(const std::vector<client::MapNode>& files,
                           const std::optional<client::MapSummary>& summary, const std::string& home);

class LargeFilesPage : public QWidget {
public:
    LargeFilesPage(AppContext& context, QWidget* parent = nullptr);

    QString meta() const;
    StyledButton* headerButton() const { return headerButton_; }
    MapNodeList* list() const { return list_; }
    // The empty state shown now, if any.
    QWidget* emptyState() const;

private:
    void refresh();

    AppContext& context_;
    Observer observer_;
    PageHeader* header_;
    StyledButton* headerButton_;
    ScanPageFrame* frame_;
    MapNodeList* list_;
    QWidget* mapFirst_;
    QWidget* noneOver_;
};

}  // namespace kelvo::app
