#pragma once
// The Overview: how full the disk is, whether Kelvo sees everything, what the
// last junk scan found (every category, largest first) and two rows leading
// to the storage map and the history. Rebuilt from the model whenever a
// field it read changes.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

class QVBoxLayout;

namespace kelvo::app {

class PageHeader;
class StyledButton;

class OverviewPage : public QWidget {
public:
    OverviewPage(AppContext& context, QWidget* parent = nullptr);

private:
    void refresh();
    QWidget* fullDiskAccessNotice();
    QWidget* reclaimableSection();
    QWidget* exploreSection();

    AppContext& context_;
    PageHeader* header_;
    StyledButton* scanAgain_;
    QWidget* body_;
    QVBoxLayout* bodyColumn_;
    Observer observer_;
};

}  // namespace kelvo::app
