#include "KelvoMacApp/pages/network/network_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>

#include "KelvoMacApp/pages/network/network_refresh_loop.h"
#include "KelvoMacApp/pages/network/network_row_delegate.h"
#include "KelvoMacApp/pages/network/network_texts.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/row_keys.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
QCheckBox* checkBox(const QString& title, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setFont(themeFont(FontRole::callout));
    return box;
}
}  // namespace

NetworkPage::NetworkPage(AppContext& context, platform::Timers& timers, QWidget* parent)
    : QWidget(parent),
      context_(context),
      observer_([this] { refresh(); }, this),
      loop_(new NetworkRefreshLoop(context.model.security(), timers, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    frame_ = new ScanPageFrame(context.theme, nullptr, this);
    column->addWidget(frame_);

    auto* trailing = new QWidget(this);
    auto* controls = new QHBoxLayout(trailing);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    system_ = checkBox(shown("System services"), trailing);
    hostNames_ = checkBox(shown("Host names"), trailing);
    setPlainToolTip(hostNames_, shown("Looks up a name for each address by asking your DNS server. Off by default."));
    controls->addWidget(system_);
    controls->addWidget(hostNames_);
    header_ = new PageHeader(context.theme, shown("Network activity"), QString{}, trailing, frame_);
    frame_->setHeader(header_);
    connect(system_, &QCheckBox::toggled, this, [this] { refresh(); });
    // A click (not a redraw) changes the preference: ticking also looks names up now.
    connect(hostNames_, &QCheckBox::clicked, this, [this](bool ticked) {
        SecurityStore& store = context_.model.security();
        store.setShowsHostNames(ticked);
        if (ticked) store.resolveHosts();
    });

    rows_ = new NetworkRows(this);
    list_ = new QListView(frame_->forms());
    list_->setFrameShape(QFrame::NoFrame);
    list_->setModel(rows_);
    list_->setItemDelegate(new NetworkRowDelegate(context.theme, *rows_, list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAccessibleName(shown("Apps using the network"));
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->viewport()->installEventFilter(this);
    giveRowKeys(*list_, {.moved = [this](int row) { clicked(row); },
                         .open = [this](int row) {
                             clicked(row);
                             if (!context_.model.showInspector()) context_.model.toggleInspector();
                         }});
    frame_->addForm(list_);
    refresh();
}

QString NetworkPage::meta() const { return header_->meta(); }

void NetworkPage::refresh() {
    observer_.track([&] {
        const SecurityStore& store = context_.model.security();
        const auto& apps = store.networkApps();
        header_->setMeta(shown(networkMeta(apps, store.networkUpdated(), store.ownBundlePath())));
        hostNames_->setChecked(store.showsHostNames());
        std::optional<std::string> inspectedId;
        if (const auto& inspected = context_.model.inspected())
            if (const auto* network = std::get_if<Inspected::Network>(&inspected->value)) inspectedId = network->id;
        if (apps.empty()) {
            frame_->showProgress(shown("Looking at connections…"));
            return;
        }
        rows_->update(networkRows({.apps = apps,
                                   .hostNames = store.hostNames(),
                                   .includeSystem = system_->isChecked(),
                                   .ownBundlePath = store.ownBundlePath(),
                                   .inspectedId = inspectedId}));
        // The keys go on from the inspected app (listed once or in both sections).
        if (QModelIndex current = list_->currentIndex(); !current.isValid() || !rows_->row(current.row()).selected)
            for (int row = 0; row < rows_->rowCount(); ++row)
                if (rows_->row(row).selected) {
                    setCurrentRow(*list_, row);
                    break;
                }
        frame_->showForm(list_);
    });
}

void NetworkPage::clicked(int row) {
    if (row < 0 || row >= rows_->rowCount() || rows_->row(row).kind != NetworkRow::Kind::app) return;
    context_.model.inspect(Inspected{.value = Inspected::Network{.id = rows_->row(row).id}});
}

void NetworkPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loop_->start();
}

void NetworkPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    loop_->stop();
}

bool NetworkPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            QModelIndex index = list_->indexAt(mouse->position().toPoint());
            if (index.isValid() && rows_->row(index.row()).kind == NetworkRow::Kind::app) {
                setCurrentRow(*list_, index.row());
                clicked(index.row());
            }
            list_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelvo::app
