/*
 * Builds a page with two lists and keeps it in step with the uninstall store. refresh() reads the
 * store inside an observed pass, updates the header, makes the rows of the tab on screen and picks
 * which form the frame shows. Input runs the other way: eventFilter() turns presses into
 * clickApp() or clickOrphan(), row keys reach the same actions, and these change the model or the
 * basket, not the rows. The page itself holds the tab, the sort order and caches of worked-out
 * texts. Listing starts when the page is shown, not when it is constructed.
 */
#include "KelvoMacApp/pages/uninstaller/uninstaller_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/uninstaller/orphan_list.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_row_delegate.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/segmented_control.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// No recorded size gives a dash; a recorded 0 is formatted like other sizes.
QString orphanSizeText(const Sizes& sizes, const std::string& path) {
    auto found = sizes.find(path);
    return found == sizes.end() ? QString::fromUtf8("—") : shown(format::bytes(found->second));
}
}  // namespace

// The widgets come first and refresh() last, since refresh() uses the header, the frame, the sort
// box, the button and the row models without checking for null.
UninstallerPage::UninstallerPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* trailing = new QWidget(this);
    auto* controls = new QHBoxLayout(trailing);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    auto* segments = new SegmentedControl(context.theme, {shown("Apps"), shown("Leftovers")}, trailing);
    tabs_ = segments->group();
    segments->segment(0)->setChecked(true);
    // Toggled, not clicked: a screen reader's toggle action changes the
    // segment without a click.
    connect(tabs_, &QButtonGroup::idToggled, this, [this](int tab, bool on) {
        // A switch toggles two segments, the old one off and the new one on; acting on the second
        // alone gives one tab change.
        if (on) setTab(tab);
    });
    controls->addWidget(segments);

    sortBox_ = new QWidget(trailing);
    auto* sortRow = new QHBoxLayout(sortBox_);
    sortRow->setContentsMargins(0, 0, 0, 0);
    sortRow->setSpacing(4);
    auto* sortLabel = new ThemedLabel(context.theme, FontRole::callout, Token::textSecondary, shown("Sort"), sortBox_);
    sortPicker_ = new QComboBox(sortBox_);
    sortPicker_->setFont(themeFont(FontRole::callout));
    // The position of an item is cast straight to AppSort, so this order must match the enum's
    // values. The box starts at its first item, and sort_ starts at AppSort::size.
    sortPicker_->addItems({shown("Size"), shown("Last opened"), shown("Name")});
    sortPicker_->setAccessibleName(shown("Sort"));
    sortLabel->setBuddy(sortPicker_);
    // `activated` comes from the user's choice alone, so setCurrentIndex() in setSort() does not
    // call back into it.
    connect(sortPicker_, &QComboBox::activated, this, [this](int index) { setSort(AppSort(index)); });
    sortRow->addWidget(sortLabel);
    sortRow->addWidget(sortPicker_);
    controls->addWidget(sortBox_);

    refresh_ = new StyledButton(context.theme, StyledButton::Style::secondary, shown("Refresh"), trailing);
    connect(refresh_, &QAbstractButton::clicked, this, [this] { refreshList(); });
    controls->addWidget(refresh_);

    header_ = new PageHeader(context.theme, shown("Uninstaller"), QString{}, trailing, this);
    frame_ = new ScanPageFrame(context.theme, header_, this);
    column->addWidget(frame_);

    appRows_ = new AppRows(this);
    appsList_ = new AccessibleListView(frame_->forms());
    appsList_->setModel(appRows_);
    // Moving with the keys inspects the row just as a click does. Opening does so too and then
    // brings up the inspector if it is hidden; one already showing is left open.
    auto inspectApp = [this](int row) { clickApp(appRows_->index(row)); };
    setUpList(appsList_, shown("Apps"), {.moved = inspectApp, .open = [this, inspectApp](int row) {
                                             inspectApp(row);
                                             if (!context_.model.showInspector()) context_.model.toggleInspector();
                                         }});
    appsList_->setItemDelegate(new AppRowDelegate(context.theme, *appRows_, appsList_));
    // For a scroll area the position is in viewport coordinates, which indexAt() takes as they
    // are, and so the viewport maps it to the screen. Over empty space appMenu() gives null and
    // nothing opens.
    connect(appsList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (auto menu = appMenu(appsList_->indexAt(at))) menu->exec(appsList_->viewport()->mapToGlobal(at));
    });
    frame_->addForm(appsList_);

    orphansForm_ = new QWidget(frame_->forms());
    auto* orphanColumn = new QVBoxLayout(orphansForm_);
    orphanColumn->setContentsMargins(0, 0, 0, 0);
    orphanColumn->setSpacing(0);
    auto* note = new ThemedLabel(context.theme, FontRole::callout, Token::textSecondary,
                                 shown("Files named after apps that aren't installed any more. Kelvo matches names only, "
                                       "so look before you remove; nothing is selected for you."),
                                 orphansForm_);
    note->setWordWrap(true);
    note->setContentsMargins(24, 12, 24, 12);
    orphanColumn->addWidget(note);
    // Ticking changes the basket, not the row: showOrphans() reads the tick back from the basket's
    // selection. A path with no known size enters the plan with 0 bytes.
    orphanRows_ = new OrphanRows(
        [this](const std::string& path) {
            auto& store = context_.model.uninstall();
            context_.model.basket().toggle(client::PlanEntry{path, store.size(path).value_or(0), std::string("orphan")});
        },
        this);
    orphansList_ = new OrphanList(orphansForm_);
    orphansList_->setModel(orphanRows_);
    setUpList(orphansList_, shown("Leftovers"), {.tick = [this](int row) { orphansList_->tick(row); }});
    orphansList_->setItemDelegate(new OrphanRowDelegate(context.theme, *orphanRows_, orphansList_));
    connect(orphansList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (auto menu = orphanMenu(orphansList_->indexAt(at))) menu->exec(orphansList_->viewport()->mapToGlobal(at));
    });
    orphanColumn->addWidget(orphansList_, 1);
    frame_->addForm(orphansForm_);

    noOrphans_ = new EmptyState(context.theme, "sparkles", shown("No leftovers found"),
                                shown("Nothing in your Library belongs to an app that's no longer installed."), nullptr,
                                frame_->forms());
    frame_->addForm(noOrphans_);
    frame_->showForm(appsList_);
    // May replace the list just chosen with the progress form if a first listing is already
    // running.
    refresh();
}

// The view's own selection is off: the inspected app and the ticks are part of the row data, and
// the view keeps just a current row for the keys. Uniform sizes hold because each delegate returns
// one fixed height; a row of varying height would break that.
void UninstallerPage::setUpList(QListView* list, const QString& name, RowKeyActions keys) {
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows fit the list's width: nothing hides behind a sideways scroll.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setAccessibleName(name);
    list->setFocusPolicy(Qt::StrongFocus);
    // Mouse events arrive at the viewport, not at the list, so the filter has to sit there.
    list->viewport()->installEventFilter(this);
    giveRowKeys(*list, std::move(keys));
}

// tab_ is set before the segment is checked, because checking it emits idToggled and calls this
// method again. With setTab(1) from code, the inner setTab(1) finds tab_ already 1 and returns,
// leaving one refresh. After a user's click the segment is already checked and setChecked() does
// nothing.
void UninstallerPage::setTab(int tab) {
    if (tab_ == tab) return;
    tab_ = tab;
    if (auto* button = tabs_->button(tab)) button->setChecked(true);
    refresh();
}

// On the Leftovers tab the order is just stored; the refresh of the next tab switch applies it.
void UninstallerPage::setSort(AppSort sort) {
    sort_ = sort;
    sortPicker_->setCurrentIndex(int(sort));
    // Only the app rows follow the order: the header's meta, which sums every
    // size, stays as it is.
    if (tab_ == 0) showApps(context_.model.uninstall().installedApps(), context_.model.uninstall().sizes());
}

void UninstallerPage::refreshList() {
    context_.model.uninstall().clearLeftoverCache();
    context_.model.uninstall().loadApps();
}

// The reads at the top are made whichever tab is showing, since the header's meta needs apps,
// orphans and sizes together.
void UninstallerPage::refresh() {
    observer_.track([&] {
        AppModel& model = context_.model;
        const UninstallStore& store = model.uninstall();
        const auto& apps = store.installedApps();
        const auto& orphans = store.orphans();
        const auto& sizes = store.sizes();
        const ScanState& state = store.appsState();
        header_->setMeta(shown(uninstallerMeta(apps, orphans, sizes, state)));
        refresh_->setEnabled(!state.isScanning());
        sortBox_->setVisible(tab_ == 0);

        // Only the tab on screen is built: a tab switch refreshes.
        if (tab_ == 0) showApps(apps, sizes);
        else showOrphans(orphans, sizes);

        // Progress takes the place of the lists just while there are no apps to show. When a new
        // listing runs over an already filled one, the old rows stay on screen and the disabled
        // button marks the work.
        if (apps.empty() && state.isScanning()) {
            frame_->showProgress(shown(state.text()));
            // The folder icon the bundles share is made while they are
            // listed: reading the style's image files took a large part of
            // the list's first paint.
            appRows_->icon(QCoreApplication::applicationDirPath().toStdString());
        } else if (tab_ == 1)
            frame_->showForm(orphans.empty() ? noOrphans_ : orphansForm_);
        else
            frame_->showForm(appsList_);
    });
}

// Makes all app rows anew from the store, in the order appOrder() gives. Repeated text comes from
// the page's caches, which keeps this cheap enough to run on each change.
void UninstallerPage::showApps(const std::vector<AppEntry>& apps, const Sizes& sizes) {
    AppModel& model = context_.model;
    const auto now = model.clock().now();
    const std::uint64_t largest = largestAppSize(apps, sizes);
    // Stays empty when nothing or something other than an app is inspected; an empty optional
    // equals no path, so no row is marked.
    std::optional<std::string> inspected;
    if (const auto& subject = model.inspected())
        if (const auto* app = std::get_if<Inspected::App>(&subject->value)) inspected = app->bundlePath;
    std::vector<AppRow> appRows;
    appRows.reserve(apps.size());
    for (std::size_t at : appOrder(apps, sizes)) {
        const AppEntry& entry = apps[at];
        auto found = sizes.find(entry.app.path);
        // An app without a size counts as 0 bytes for the share bar, while its text shows a dash
        // instead of a zero.
        const std::uint64_t bytes = found == sizes.end() ? 0 : found->second;
        appRows.push_back({entry.app.path, verbatim(entry.app.name), detailText(entry.app),
                           shownOnce(lastUseText(entry, now)),
                           found == sizes.end() ? QString::fromUtf8("—") : sizeText(bytes), bytes, largest,
                           inspected == entry.app.path});
    }
    appRows_->show(std::move(appRows));
    // The keys go on from the inspected app.
    for (int row = 0; row < appRows_->rowCount(); ++row)
        if (appRows_->row(row).inspected) setCurrentRow(*appsList_, row);
}

// Returns indexes into `apps`, so a kept order is good just for the same names at the same places.
// For Notes, Mail it is {1, 0}, and new sizes leave it so; if the list arrives as Mail, Notes, the
// comparison fails at the first name and the order becomes {0, 1}. The lengths are compared first
// because std::equal would otherwise read past the end of a shorter orderedNames_.
std::vector<std::size_t> UninstallerPage::appOrder(const std::vector<AppEntry>& apps, const Sizes& sizes) {
    if (sort_ != AppSort::name) return sortedAppPositions(apps, sizes, sort_);
    // The name order changes only with the names: sizes arriving and sort
    // switches keep it.
    const bool sameNames = apps.size() == orderedNames_.size() &&
                           std::equal(apps.begin(), apps.end(), orderedNames_.begin(),
                                      [](const AppEntry& entry, const std::string& name) { return entry.app.name == name; });
    if (!sameNames) {
        nameOrder_ = sortedAppPositions(apps, sizes, AppSort::name);
        orderedNames_.clear();
        for (const AppEntry& entry : apps) orderedNames_.push_back(entry.app.name);
    }
    return nameOrder_;
}

// A kept text is never worked out again, so shown() has to give the same result for the same text
// as long as the page lives.
QString UninstallerPage::shownOnce(const std::string& text) {
    auto found = shownTexts_.find(text);
    if (found == shownTexts_.end()) found = shownTexts_.emplace(text, shown(text)).first;
    return found->second;
}

// Keyed by the exact byte count: two apps of equal size share one text.
QString UninstallerPage::sizeText(std::uint64_t bytes) {
    auto found = sizeTexts_.find(bytes);
    if (found == sizeTexts_.end()) found = sizeTexts_.emplace(bytes, shown(format::bytes(bytes))).first;
    return found->second;
}

// The version is the test for a stale line: when an app at the same path goes from 1.0 to 1.1, the
// entry is made again. insert_or_assign() is needed for that, as emplace() would leave the old
// entry in place. A change in another field alone keeps the line.
QString UninstallerPage::detailText(const InstalledApp& app) {
    auto found = details_.find(app.path);
    if (found == details_.end() || found->second.first != app.version)
        found = details_.insert_or_assign(app.path, std::pair{app.version, appDetail(app, context_.model.home())}).first;
    return found->second.second;
}

// Rows follow the grouped order, and each tick is looked up by path in the basket, so a path taken
// out of the plan elsewhere shows unticked on the next pass.
void UninstallerPage::showOrphans(const std::vector<Leftover>& orphans, const Sizes& sizes) {
    AppModel& model = context_.model;
    const auto& selection = model.basket().selection();
    std::vector<OrphanRow> orphanRows;
    for (const Leftover& orphan : groupedOrphans(orphans)) {
        QString detail = shown(label(orphan.kind)) + QString::fromUtf8(" · ") +
                         verbatim(format::path(leftoverFolder(orphan.path), model.home()));
        orphanRows.push_back({orphan.path, verbatim(orphan.owner), detail, orphanSizeText(sizes, orphan.path),
                              selection.contains(orphan.path)});
    }
    orphanRows_->show(std::move(orphanRows));
}

void UninstallerPage::setVisible(bool visible) {
    // Loads early just when this call really brings the page on screen: it was hidden, and it is a
    // window or its parent is visible. isWindow() is asked first because a window may have no
    // parent to ask. Under a hidden parent the load waits for showEvent().
    if (visible && !isVisible() && (isWindow() || parentWidget()->isVisible())) loadIfEmpty();
    QWidget::setVisible(visible);
}

void UninstallerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadIfEmpty();
}

// Called from both setVisible() and showEvent(); the scanning test keeps the second call from
// starting another listing while the first runs. A listing that ended with no apps is tried again
// the next time the page is shown.
void UninstallerPage::loadIfEmpty() {
    const UninstallStore& store = context_.model.uninstall();
    if (store.installedApps().empty() && !store.appsState().isScanning()) context_.model.uninstall().loadApps();
}

// Serves the mouse and the keys. The model gets the path, not the row number, since a new sort
// order would move the row.
void UninstallerPage::clickApp(const QModelIndex& index) {
    if (!index.isValid()) return;
    setCurrentRow(*appsList_, index.row());
    context_.model.inspect(Inspected{Inspected::App{appRows_->row(index.row()).path}});
}

void UninstallerPage::clickOrphan(const QModelIndex& index, QPoint at) {
    if (!index.isValid()) return;
    setCurrentRow(*orphansList_, index.row());
    // A press beside the box makes the row current without ticking it. The box spans 24 to 38 from
    // the row's left edge, and 4 more on each side accept a press from 20 to 42, at any height in
    // the row.
    if (!orphanCheckBoxRect(orphansList_->visualRect(index)).adjusted(-4, 0, 4, 0).contains(at)) return;
    orphansList_->tick(index.row());
}

std::unique_ptr<QMenu> UninstallerPage::appMenu(const QModelIndex& index) {
    if (!index.isValid()) return nullptr;
    const AppRow row = appRows_->row(index.row());
    // The row may be older than the store: if the app is gone by now there is no menu. The actions
    // keep copies of the entry and path, because the rows can be replaced while the menu is open.
    auto entry = context_.model.uninstall().entry(row.path);
    if (!entry) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(shown("Uninstall ") + row.name + QString::fromUtf8("…"), this,
                    [this, chosen = *entry] { context_.model.uninstall().uninstall(chosen); });
    menu->addAction(shown("Reveal in Finder"), this, [this, path = row.path] { context_.workspace.reveal(path); });
    return menu;
}

// The path is copied when the menu is made, so rows replaced while it is open do not change what
// is revealed.
std::unique_ptr<QMenu> UninstallerPage::orphanMenu(const QModelIndex& index) {
    if (!index.isValid()) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(shown("Reveal in Finder"), this,
                    [this, path = orphanRows_->row(index.row()).path] { context_.workspace.reveal(path); });
    return menu;
}

bool UninstallerPage::eventFilter(QObject* watched, QEvent* event) {
    // The press acts; release and double click stay away from the default
    // check handling, which would tick a second time.
    const bool orphanViewport = watched == orphansList_->viewport();
    // A double click arrives as press, release, double click, release; just the first acts, so the
    // box is ticked once.
    if (orphanViewport && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick))
        return true;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons pass through to the view, which leaves the context menu working.
        if (mouse->button() != Qt::LeftButton) return QWidget::eventFilter(watched, event);
        const QPoint at = mouse->position().toPoint();
        if (watched == appsList_->viewport()) {
            clickApp(appsList_->indexAt(at));
            // The view does not get to see this press, so the list takes the focus here and the
            // row keys act on it.
            appsList_->setFocus();
            return true;
        }
        if (orphanViewport) {
            clickOrphan(orphansList_->indexAt(at), at);
            orphansList_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelvo::app
