/*
 * Builds the main window once and then keeps it in step with the model. The constructor lays out
 * the fixed columns, the toolbar, the menus and the context's callbacks, and ends with the first
 * refresh(). refresh() reads the model inside an observer, swaps the page view, makes or drops the
 * optional pieces, opens or closes the alert and the review sheet, and last calls placeCorner(),
 * which needs the results of that pass. Resizing runs refresh() again, while changes of the page
 * area or of a registered bar only place the corner anew.
 */
#include "KelvoMacApp/shell/root_window.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/shell/placeholder_page.h"
#include "KelvoMacApp/shell/app_commands.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/inspector_host.h"
#include "KelvoMacApp/shell/menu_bar_builder.h"
#include "KelvoMacApp/shell/palette_host.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/shell/sheet_scrim.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/shell/sidebar.h"
#include "KelvoMacApp/shell/tab_order.h"
#include "KelvoMacApp/shell/toolbar_search_button.h"
#include "KelvoMacApp/shell/window_layout.h"

namespace kelvo::app {

RootWindow::RootWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      observer_([this] { refresh(); }, this),
      paintObserver_([this] { update(); }, this) {
    setMinimumSize(960, 600);
    resize(1240, 780);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = new Sidebar(context, central);
    sidebar->setMinimumWidth(200);
    sidebar->setMaximumWidth(280);
    sidebar->resize(220, sidebar->height());
    // Fixed before the first refresh(), which subtracts this width before the window has been laid
    // out on screen.
    sidebar->setFixedWidth(220);
    sidebar_ = sidebar;
    row->addWidget(sidebar);
    row->addWidget(new Hairline(context.theme, Qt::Vertical, Token::separator, central));

    auto* detail = new QWidget(central);
    auto* detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    auto* pageHolder = new QWidget(detail);
    // The corner stands at the page area's bottom-right, wherever that goes.
    pageHolder->installEventFilter(this);
    pageArea_ = new QVBoxLayout(pageHolder);
    pageArea_->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(pageHolder, 1);
    planBarSlot_ = new QWidget(detail);
    // Giving the layout its widget installs it there, so later code reaches it through layout()
    // and no member is needed.
    new QVBoxLayout(planBarSlot_);
    planBarSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(planBarSlot_);
    row->addWidget(detail, 1);

    dockedPanel_ = new QWidget(central);
    new QHBoxLayout(dockedPanel_);
    dockedPanel_->layout()->setContentsMargins(0, 0, 0, 0);
    dockedPanel_->layout()->setSpacing(0);
    row->addWidget(dockedPanel_);

    inspector_ = new QWidget(central);
    auto* inspectorRow = new QHBoxLayout(inspector_);
    inspectorRow->setContentsMargins(0, 0, 0, 0);
    inspectorRow->setSpacing(0);
    inspectorRow->addWidget(new Hairline(context.theme, Qt::Vertical, Token::separator, inspector_));
    inspectorRow->addWidget(new InspectorHost(context, inspector_), 1);
    inspector_->setMinimumWidth(260);
    inspector_->setMaximumWidth(340);
    inspector_->setFixedWidth(kInspectorColumnWidth);
    row->addWidget(inspector_);
    setCentralWidget(central);

    auto* toolbar = addToolBar(shown("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar_ = toolbar;
    // The expanding spacer takes the free width and pushes the search button to the toolbar's far
    // end.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    auto* search = new ToolbarSearchButton(context.theme, toolbar);
    connect(search, &QAbstractButton::clicked, this, [this] { context_.model.setPaletteShown(true); });
    toolbar->addWidget(search);

    std::vector<Command> commands = appCommands(context, [this] {
        // Made on first use and kept: closing the settings window only hides it, so the same one
        // comes back.
        if (!settings_) settings_ = new SettingsWindow(context_, this);
        settings_->show();
        settings_->raise();
    }, [] { QApplication::closeAllWindows(); });
    // The registry gets its copy first, because the next line moves the commands away.
    context.registry.setCommandTable(commands);
    menus_ = new MenuBarBuilder(*menuBar(), std::move(commands), this);
    context_.openSettings = [this](std::string_view tab) {
        if (!settings_) settings_ = new SettingsWindow(context_, this);
        // The cast holds because settings_ is only ever given a SettingsWindow.
        static_cast<SettingsWindow*>(settings_)->showTab(tab);
        settings_->show();
        settings_->raise();
    };
    context_.keepCornerClear = [this](QWidget* bar) {
        // Bars that died with their page are swept out whenever a new one is added; until then
        // their pointers are null and placeCorner() skips them.
        std::erase_if(cornerClearBars_, [](const QPointer<QWidget>& kept) { return kept.isNull(); });
        cornerClearBars_.emplace_back(bar);
        bar->installEventFilter(this);
        placeCorner();
    };
    // Comes last: it uses the widgets made above, and the page factories it runs may already call
    // the context's callbacks.
    refresh();
}

// The callback captures this window, so an empty one takes its place before the window goes.
RootWindow::~RootWindow() { context_.keepCornerClear = [](QWidget*) {}; }

void RootWindow::refresh() {
    observer_.track([this] {
        AppModel& model = context_.model;
        Page page = model.page();
        setWindowTitle(shown(context_.registry.title(page)));
        showPage(page);
        // The room right of the sidebar, less one pixel for the line beside it: 1240 - 220 - 1 =
        // 1019 at the starting size.
        WindowLayout layout = windowLayout(model, width() - sidebar_->width() - 1);
        cornerStrip_ = layout.cornerStrip;
        inspector_->setVisible(layout.inspector);

        // Optional pieces appear only once their subsystem registered them.
        bool wantPlanBar = layout.planBar && context_.registry.planBar();
        if (wantPlanBar && !planBar_) {
            planBar_ = context_.registry.planBar()(context_, planBarSlot_);
            planBarSlot_->layout()->addWidget(planBar_);
        } else if (!wantPlanBar && planBar_) {
            // Deletion waits for the event loop, so a click inside the bar that led here can still
            // finish on a live widget.
            planBar_->deleteLater();
            planBar_ = nullptr;
        }
        planBarSlot_->setVisible(wantPlanBar);

        bool docked = layout.sidekickDocked;
        // An empty layout is the sign that the docked panel is not built yet. The divider must be
        // added first, because the width below is worked out from item 0.
        if (docked && dockedPanel_->layout()->count() == 0) {
            QWidget* divider = context_.registry.sidekickDivider()
                                   ? context_.registry.sidekickDivider()(context_, dockedPanel_)
                                   : new Hairline(context_.theme, Qt::Vertical, Token::separator, dockedPanel_);
            dockedPanel_->layout()->addWidget(divider);
            QWidget* panel = context_.registry.sidekickPanel()
                                 ? context_.registry.sidekickPanel()(context_, dockedPanel_)
                                 : new EmptyState(context_.theme, "sparkles", shown(context_.registry.title(Page::sidekick)),
                                                  shown("This page isn't part of this build yet."), nullptr, dockedPanel_);
            dockedPanel_->layout()->addWidget(panel);
        } else if (!docked) {
            // takeAt() gives up the layout item but leaves its widget alive, so both are deleted.
            while (QLayoutItem* item = dockedPanel_->layout()->takeAt(0)) {
                delete item->widget();
                delete item;
            }
        }
        // The panel itself gets the whole width; its divider stands beside it.
        QLayoutItem* divider = docked ? dockedPanel_->layout()->itemAt(0) : nullptr;
        int dividerWidth = divider && divider->widget() ? divider->widget()->minimumWidth() : 0;
        // With a docked width of 360 and a divider at least 8 wide, the column becomes 368.
        dockedPanel_->setFixedWidth(docked ? layout.dockedWidth + dividerWidth : 0);
        dockedPanel_->setVisible(docked);

        bool wantCorner = layout.sidekickCorner && context_.registry.sidekickCorner();
        if (wantCorner && !corner_) {
            // The corner is a child of the central widget but in none of its layouts;
            // placeCorner() gives it its geometry.
            corner_ = context_.registry.sidekickCorner()(context_, centralWidget());
            corner_->show();
        } else if (!wantCorner && corner_) {
            corner_->deleteLater();
            corner_ = nullptr;
        }

        bool wantPalette = model.showPalette();
        if (wantPalette && !palette_) {
            palette_ = new PaletteHost(context_, this);
            // The palette is in no layout either, so it is sized here and again in resizeEvent().
            // It is shown and raised before it takes the focus.
            palette_->setGeometry(rect());
            palette_->show();
            palette_->raise();
            palette_->setFocus();
        } else if (!wantPalette && palette_) {
            palette_->deleteLater();
            palette_ = nullptr;
        }

        // The message stays in the model while the alert is up, so without alertOpen_ each refresh
        // in the meantime would open another.
        if (const auto& message = model.errorMessage(); message && !alertOpen_) showAlert(*message);
        // One sheet per plan id: a plan the model cleared or replaced closes it.
        const auto& reviewing = model.runner().reviewingPlan();
        // done() emits finished at once and its handler clears sheet_, so when plan "b" has
        // replaced plan "a", the next line can open the sheet for "b" in the same pass.
        if (sheet_ && (!reviewing || reviewing->id != sheetPlanId_)) sheet_->done(QDialog::Rejected);
        if (reviewing && !sheet_ && context_.registry.reviewSheet()) showReviewSheet();
    });
    placeCorner();
}

void RootWindow::placeCorner() {
    QWidget* page = pageArea_->parentWidget();
    // A bar counts only while it is visible inside the current page view, so bars of a replaced
    // view awaiting deletion are ignored.
    auto showing = [this](const QPointer<QWidget>& widget) {
        return widget && widget->isVisible() && pageView_ && pageView_->isAncestorOf(widget);
    };
    // A kept-clear widget that starts at the page's top is an overlay over
    // the whole page (the photo preview): the corner hides under it.
    bool hidden = std::any_of(cornerClearBars_.begin(), cornerClearBars_.end(), [&](const QPointer<QWidget>& kept) {
        // showing() has to be tested first: it rules out null pointers, and mapTo() needs the page
        // area to be an ancestor of the widget.
        return showing(kept) && kept->mapTo(page, QPoint(0, 0)).y() <= 0;
    });
    // The pill has a strip of its own under the page, so it covers none of it.
    bool strip = corner_ && cornerStrip_ && !hidden;
    // Set before the early return, so the strip's margin goes back to 0 when the corner is gone.
    pageArea_->setContentsMargins(0, 0, 0, strip ? corner_->sizeHint().height() : 0);
    if (!corner_ || !centralWidget()) return;
    corner_->setVisible(!hidden);
    // Flush at the page area's bottom-right, no larger than the area: the
    // corner keeps its own margins and its card takes the height there is.
    // The card stands above a page's bottom bar.
    QSize size = corner_->sizeHint();
    // Measured in the central widget's coordinates, since that is the corner's parent.
    QRect area(page->mapTo(centralWidget(), QPoint(0, 0)), page->size());
    for (const QPointer<QWidget>& bar : cornerClearBars_) {
        if (strip || !showing(bar)) continue;
        int top = bar->mapTo(centralWidget(), QPoint(0, 0)).y();
        // An area from 0 to 599 with a bar at 560 now ends at 559. Each bar is tested against the
        // area already cut, so the highest one decides, and the area keeps at least one row.
        if (top > area.top() && top <= area.bottom()) area.setBottom(top - 1);
    }
    int width = std::min(size.width(), area.width());
    int height = std::min(size.height(), area.height());
    // QRect's right() is the last column inside, hence the + 1: an area from 221 to 920 places a
    // corner 300 wide at 621, ending at 920.
    corner_->setGeometry(area.right() + 1 - width, area.bottom() + 1 - height, width, height);
    corner_->raise();
}

void RootWindow::showPage(Page page) {
    const auto& engineError = context_.model.engineError();
    if (engineError) {
        // An engine error outranks the page, and the flag keeps later refreshes from building the
        // same screen again.
        if (showingEngineFailure_) return;
        showingEngineFailure_ = true;
        if (pageView_) pageView_->deleteLater();
        pageView_ = new EmptyState(context_.theme, "exclamationmark.triangle", shown("Kelvo couldn't start its engine"),
                                   verbatim(*engineError), nullptr, this);
        pageArea_->addWidget(pageView_);
        return;
    }
    auto registered = context_.registry.page(page);
    // Stays empty for a page without a view. The test below asks for a number before comparing, or
    // two such pages would count as equal and the first one's placeholder would stay.
    std::optional<int> registration = registered ? std::optional<int>(registered->first) : std::nullopt;
    // Pages registered together share one view, which keeps its own state.
    if (pageView_ && registration && registration == pageRegistration_) return;
    if (pageView_) {
        // The old view lives until the event loop deletes it, so it leaves the layout now and does
        // not share the space with the new one.
        pageArea_->removeWidget(pageView_);
        pageView_->deleteLater();
    }
    pageRegistration_ = registration;
    pageView_ = registered ? registered->second(context_, this) : new PlaceholderPage(context_.theme, context_.registry.entry(page), this);
    pageArea_->addWidget(pageView_);
    pageView_->show();
}

void RootWindow::showAlert(const std::string& message) {
    alertOpen_ = true;
    context_.alerts.show(platform::shown_text("Something went wrong"), message, [this] {
        // Cleared before the error is dismissed, so a refresh set off by the dismissal is free to
        // show a further message.
        alertOpen_ = false;
        context_.model.dismissError();
    });
}

// Needs a plan under review and a registered sheet factory, as both are used unchecked; refresh()
// tests for them before calling.
void RootWindow::showReviewSheet() {
    sheet_ = new QDialog(this);
    sheet_->setWindowModality(Qt::WindowModal);
    // A sheet of this window, not a window of its own: no frame, over a
    // dimmed window until it closes.
    sheet_->setWindowFlag(Qt::FramelessWindowHint);
    // The scrim belongs to the window, not to the sheet, so the sheet's finished signal has to
    // remove it.
    auto* scrim = new SheetScrim(context_.theme, this);
    connect(sheet_, &QDialog::finished, scrim, &QObject::deleteLater);
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(sheet_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(context_.registry.reviewSheet()(context_, sheet_));
    sheetPlanId_ = context_.model.runner().reviewingPlan()->id;
    connect(sheet_, &QDialog::finished, this, [this] {
        // The sheet deletes itself on closing, so the pointer is dropped first; a refresh caused
        // by closeReview() then finds no sheet to close again. The stored id names the plan this
        // sheet showed, even if the model has moved on to another.
        sheet_ = nullptr;
        context_.model.runner().closeReview(sheetPlanId_);
    });
    // open() returns at once, so refresh() carries on while the sheet is up.
    sheet_->open();
}

void RootWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (palette_) palette_->setGeometry(rect());
    // The docked panel's room depends on the width.
    if (sidebar_) refresh();
}

// Serves the page area and the kept-clear bars alike. It only watches: the event is passed on to
// the base class in each case.
bool RootWindow::eventFilter(QObject* watched, QEvent* event) {
    // The page area's own changes, and a kept-clear bar's showing, hiding or moving.
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            placeCorner();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool RootWindow::focusNextPrevChild(bool next) {
    // The order of this list is the Tab order. corner_ is null while no corner shows, so
    // nextTabStop() must accept null entries.
    std::vector<QWidget*> regions{sidebar_, pageArea_->parentWidget(), planBarSlot_, corner_, dockedPanel_, inspector_, toolbar_};
    if (QWidget* to = nextTabStop(regions, QApplication::focusWidget(), next)) {
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // With no stop found in the regions, Qt's own focus order applies.
    return QMainWindow::focusNextPrevChild(next);
}

void RootWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is read under an observer of its own, so a theme change only repaints and does
    // not run refresh().
    paintObserver_.track([&] { painter.fillRect(rect(), context_.theme.color(Token::canvas)); });
}

}  // namespace kelvo::app
