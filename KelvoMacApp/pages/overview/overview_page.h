#pragma once
// The Overview: how full the disk is, whether Kelvo sees everything, what the
// last junk scan found (every category, largest first) and two rows leading
// to the storage map and the history. Each block follows only the fields it
// shows: the header's texts and the disk bar change in place when what they
// show changed, the other blocks are made again when a field they read changes.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

class QVBoxLayout;

namespace kelvo::app {

class DiskBar;
class PageHeader;
class StyledButton;

class OverviewPage : public QWidget {
public:
    OverviewPage(AppContext& context, QWidget* parent = nullptr);

private:
    void refreshHeader();
    void refreshDisk();
    QWidget* fullDiskAccessNotice(QWidget* parent);
    QWidget* reclaimableSection(QWidget* parent);
    QWidget* exploreSection(QWidget* parent);

    AppContext& context_;
    PageHeader* header_;
    StyledButton* scanAgain_;
    QWidget* body_;
    QVBoxLayout* bodyColumn_;
    DiskBar* diskBar_;
    Observer headerObserver_;
    Observer diskObserver_;
};

}  // namespace kelvo::app
