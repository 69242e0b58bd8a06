/*
 * Draws the page through refresh, which reads the model under the observer, rebuilds the rows and
 * picks what the frame shows. Input runs the other way: the event filter takes mouse presses and
 * keys from the list and turns them into model calls or changes to the set of open categories.
 * That set belongs to the page and not to the model, so code that changes it must call refresh
 * itself. Header and empty state depend on the page and are built again when it switches, while
 * the list stays and only changes its row model.
 */
#include "KelvoMacApp/pages/cleanup/cleanup_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/cleanup/cleanup_meta.h"
#include "KelvoMacApp/pages/cleanup/junk_keyboard.h"
#include "KelvoMacApp/shell/components/accessible_list_view.h"
#include "KelvoMacApp/pages/cleanup/junk_row_delegate.h"
#include "KelvoMacApp/pages/cleanup/junk_rows.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/row_keys.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {
// The key text a key press passes to the list's handling, if bound: the
// keys every list shares.
std::optional<std::string_view> keyText(const QKeyEvent& event) {
    auto key = listKey(event);
    if (!key) return std::nullopt;
    switch (*key) {
    case ListKey::next: return "j";
    case ListKey::previous: return "k";
    case ListKey::first: return "home";
    case ListKey::last: return "end";
    case ListKey::tick: return "x";
    case ListKey::open: return "→";
    case ListKey::close: return "←";
    }
    // Reached only by a value outside the cases above, which then counts as unbound.
    return std::nullopt;
}

bool isSystemOrDeveloper(Page page) { return page == Page::system || page == Page::developer; }
}  // namespace

// The order matters: refresh at the end uses the frame, the list and the row models, so all of
// them must exist by then. The header and the empty state are still null here and are made by that
// first refresh.
CleanupPage::CleanupPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    frame_ = new ScanPageFrame(context.theme, nullptr, this);
    column->addWidget(frame_);

    rows_ = new JunkRows(this);
    // Both page models read the same rows, so one rebuild serves both and switching pages only
    // swaps the model in the list.
    systemRows_ = new JunkPageRows(*rows_, Page::system, this);
    developerRows_ = new JunkPageRows(*rows_, Page::developer, this);
    shownRows_ = context.model.page() == Page::developer ? developerRows_ : systemRows_;
    list_ = new AccessibleListView(frame_->forms());
    list_->setFrameShape(QFrame::NoFrame);
    list_->setModel(shownRows_);
    list_->setItemDelegate(new JunkRowDelegate(context.theme, context.clock, *rows_, list_));
    // The view's own selection is off because what is picked and what is ticked live in the model,
    // and clicks are handled by this page.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Rows fit any width (their parts drop and elide): never a sideways scroll
    // that hides the size column.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAccessibleName(shown("Categories"));
    list_->setFocusPolicy(Qt::StrongFocus);
    // Two filters are needed: mouse events arrive at the viewport, key presses at the list itself.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QWidget::customContextMenuRequested, this, &CleanupPage::showItemMenu);
    frame_->addForm(list_);
    frame_->showForm(list_);
    refresh();
}

// Makes the widgets whose content depends on the page. Called from refresh when the page differs
// from the one last built for.
void CleanupPage::buildHeader(Page page) {
    auto* trailing = new QWidget(this);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (page == Page::developer) {
        auto* projects = new QCheckBox(shown("Project folders"), trailing);
        projects->setFont(themeFont(FontRole::callout));
        setPlainToolTip(projects,
            shown("Also look for node_modules, Rust target folders, Pods and other build output inside your projects."));
        // Set before the signal is connected, so showing the stored value does not count as a
        // change and start a scan.
        projects->setChecked(context_.model.cleanup().includeProjects());
        connect(projects, &QCheckBox::toggled, this, [this](bool on) {
            // The setting goes in before the scan starts, so that the scan runs with the new
            // choice.
            context_.model.cleanup().setIncludeProjects(on);
            context_.model.cleanup().scanCleanup();
        });
        row->addWidget(projects);
    }
    scanAgain_ = new StyledButton(context_.theme, StyledButton::Style::secondary, shown("Scan again"), trailing);
    connect(scanAgain_, &QAbstractButton::clicked, this, [this] { context_.model.cleanup().scanCleanup(); });
    row->addWidget(scanAgain_);

    header_ = new PageHeader(context_.theme, shown(context_.registry.title(page)), QString{}, trailing, frame_);
    frame_->setHeader(header_);

    // Null on the first build. Later the old empty state leaves the frame at once, and its
    // deletion waits for the event loop.
    if (empty_) {
        frame_->removeForm(empty_);
        empty_->deleteLater();
    }
    QString message = page == Page::developer ? shown("No package manager, editor or AI model caches were found.")
                                              : shown("No caches, logs or old installers were found.");
    empty_ = new EmptyState(context_.theme, "sparkles", shown("Nothing to clean here"), message, nullptr, frame_->forms());
    frame_->addForm(empty_);
    // Remembered so that later refreshes of the same page keep these widgets.
    builtFor_ = page;
}

// Brings the whole page in line with the model and the open categories. It can be called at any
// time and as often as needed; the model reads sit inside track so that the observer knows what
// this page depends on.
void CleanupPage::refresh() {
    observer_.track([&] {
        AppModel& model = context_.model;
        Page page = model.page();
        if (!isSystemOrDeveloper(page)) return;  // the view is about to go
        // Has to come before the header and the button are used below: on the first pass the
        // remembered page is empty, which differs from either page, so both get made.
        if (builtFor_ != page) buildHeader(page);
        auto categories = model.cleanup().categoriesIn(page);
        const ScanState& state = model.cleanup().cleanupState();
        header_->setMeta(shown(cleanupMeta(model, categories, state)));
        scanAgain_->setEnabled(!state.isScanning());
        // Rebuilding the rows or swapping the model can move the list, so the position is kept
        // here and put back below. The scroll bar limits it to its new range if the list became
        // shorter.
        int scroll = list_->verticalScrollBar()->value();
        rows_->rebuild(model, expanded_);
        // Setting a model resets the view, so it is done only when the page really changed.
        if (JunkPageRows* pageRows = page == Page::developer ? developerRows_ : systemRows_; pageRows != shownRows_) {
            shownRows_ = pageRows;
            list_->setModel(shownRows_);
        }
        list_->verticalScrollBar()->setValue(scroll);
        // Rows win over progress: a scan running while 3 categories are listed keeps the list on
        // screen. With none listed, a running scan shows its text, and only a finished one shows
        // the empty state.
        if (!categories.empty())
            frame_->showForm(list_);
        else if (state.isScanning())
            frame_->showProgress(shown(state.text()));
        else
            frame_->showForm(empty_);
    });
}

void CleanupPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A category chosen elsewhere (the Overview) opens with its items.
    if (const auto& subject = context_.model.inspected())
        if (const auto* category = std::get_if<Inspected::Category>(&subject->value)) {
            // Inserted and not toggled, so a category that is already open stays open.
            expanded_.insert(category->id);
            refresh();
        }
    list_->setFocus();
}

void CleanupPage::toggleExpanded(const std::string& categoryId) {
    // The erase returns how many ids it removed: 1 means the category was open and is now closed,
    // 0 means it was closed and gets inserted.
    if (!expanded_.erase(categoryId)) expanded_.insert(categoryId);
    refresh();
}

bool CleanupPage::handle(std::string_view key) {
    // The key handler may change the open set directly, which the observer does not see. Comparing
    // with this copy tells whether the rows must be rebuilt, whether or not the key was consumed.
    std::set<std::string> before = expanded_;
    bool consumed = handleJunkKey(key, context_.model, context_.model.page(), expanded_,
                                  [this](const std::string& identity) { scrollTo(identity); });
    if (expanded_ != before) refresh();
    return consumed;
}

void CleanupPage::scrollTo(const std::string& identity) {
    // The rows follow the model on the next turn; bring them in line first.
    refresh();
    // A negative result means the page shown has no such row, and the list then stays where it is.
    int row = shownRows_->find(identity);
    if (row >= 0) list_->scrollTo(shownRows_->index(row), QAbstractItemView::EnsureVisible);
}

// Handles a left press on a valid row. The point and the row's rectangle are both in viewport
// coordinates, and together they decide whether the box, the chevron or the rest of the row was
// hit.
void CleanupPage::clicked(const QModelIndex& index, QPoint at) {
    const JunkRow& row = shownRows_->row(index.row());
    JunkRowPart part = junkRowPart(row, list_->visualRect(index), at);
    AppModel& model = context_.model;
    // The row holds only ids, so the category is looked up again; if the model no longer has it,
    // the press does nothing.
    auto category = model.cleanup().category(row.categoryId);
    if (!category) return;
    if (part == JunkRowPart::checkBox) {
        // A category's box toggles the category as a whole, an item's box only that item, found by
        // its path. An item that is gone is skipped.
        if (row.kind == JunkRow::Kind::category) {
            model.basket().toggle(*category);
        } else if (auto item = std::ranges::find(category->items, row.path, &client::JunkItem::path);
                   item != category->items.end()) {
            model.basket().toggle(*item, *category);
        }
        return;
    }
    if (part == JunkRowPart::chevron) {
        toggleExpanded(row.categoryId);
        return;
    }
    // A press elsewhere on the row makes it the inspected subject and leaves the ticks and open
    // categories alone.
    model.inspect(row.kind == JunkRow::Kind::category ? Inspected::category(row.categoryId)
                                                            : Inspected::item(row.categoryId, row.path));
}

// The caller owns the menu. The result is null for an invalid index, for a category row, and when
// the model no longer has the category or the item.
std::unique_ptr<QMenu> CleanupPage::itemMenu(const QModelIndex& index) {
    if (!index.isValid() || shownRows_->row(index.row()).kind != JunkRow::Kind::item) return nullptr;
    JunkRow row = shownRows_->row(index.row());
    AppModel& model = context_.model;
    auto category = model.cleanup().category(row.categoryId);
    if (!category) return nullptr;
    auto item = std::ranges::find(category->items, row.path, &client::JunkItem::path);
    if (item == category->items.end()) return nullptr;
    // Copies, because the action runs after this function has returned, when its locals are gone.
    client::JunkItem chosen = *item;
    client::JunkCategory holder = *category;

    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(shown("Reveal in Finder"), this, [this, path = row.path] { context_.workspace.reveal(path); });
    bool planned = model.basket().selection().contains(row.path);
    QAction* plan = menu->addAction(planned ? shown("Remove from plan") : shown("Add to plan"), this,
                                    [&model, chosen, holder] { model.basket().toggle(chosen, holder); });
    // An advice-only item still shows the entry, but it cannot be chosen.
    plan->setEnabled(!row.adviceOnly);
    menu->addSeparator();
    menu->addAction(shown("Never show this again"), this, [&model, path = row.path] { model.cleanup().ignore(path); });
    return menu;
}

void CleanupPage::showItemMenu(const QPoint& at) {
    // For a scroll area Qt reports this point in viewport coordinates, so it suits indexAt as it
    // is and is mapped from the viewport for the screen. The menu is deleted after exec returns.
    if (auto menu = itemMenu(list_->indexAt(at))) menu->exec(list_->viewport()->mapToGlobal(at));
}

bool CleanupPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        if (auto key = keyText(*press); key && handle(*key)) {
            press->accept();
            return true;
        }
        // Not bound or not handled: an ignored key goes on to the list's
        // parents and the window, as if the list had not bound it.
        press->ignore();
        return true;
    }
    if (watched == list_->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            QModelIndex index = list_->indexAt(mouse->position().toPoint());
            // A press below the last row has no valid index and only gives the list the focus.
            if (index.isValid()) clicked(index, mouse->position().toPoint());
            list_->setFocus();
            return true;
        }
        // Qt sends the second quick press as a double click and not as another press. On the plain
        // part of a category row the first press inspects it and this one opens or closes it; on a
        // box or chevron the second is consumed without effect.
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            QModelIndex index = list_->indexAt(mouse->position().toPoint());
            if (index.isValid() && shownRows_->row(index.row()).kind == JunkRow::Kind::category &&
                junkRowPart(shownRows_->row(index.row()), list_->visualRect(index), mouse->position().toPoint()) ==
                    JunkRowPart::row)
                toggleExpanded(shownRows_->row(index.row()).categoryId);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelvo::app
