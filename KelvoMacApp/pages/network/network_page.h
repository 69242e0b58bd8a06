#pragma once
// Network activity: the header (meta line, "System services" for this visit
// only, "Host names" as the stored preference), "Looking at connections…"
// until a snapshot lists something, else the listening section, the apps
// using the network and the footnote. While on screen the page refreshes
// through its loop; a click on an app inspects it.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/pages/network/network_rows.h"
#include "KelvoMacApp/shell/app_context.h"
#include "platform/desktop/timers.h"

class QCheckBox;
class QListView;

namespace kelvo::app {

class NetworkRefreshLoop;
class PageHeader;
class ScanPageFrame;

class NetworkPage : public QWidget {
public:
    NetworkPage(AppContext& context, platform::Timers& timers, QWidget* parent = nullptr);

    // For tests and screen readers: what the page shows now.
    QString meta() const;
    NetworkRows& rows() const { return *rows_; }
    QListView* list() const { return list_; }
    ScanPageFrame* frame() const { return frame_; }
    QCheckBox* systemServices() const { return system_; }
    QCheckBox* hostNames() const { return hostNames_; }
    NetworkRefreshLoop& loop() const { return *loop_; }
    // What a click on `row` does.
    void clicked(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    AppContext& context_;
    Observer observer_;
    NetworkRefreshLoop* loop_;
    ScanPageFrame* frame_;
    PageHeader* header_;
    QCheckBox* system_;
    QCheckBox* hostNames_;
    NetworkRows* rows_;
    QListView* list_;
};

}  // namespace kelvo::app
