/*
 * Builds the storage page and keeps it in step with the model's storage map. The constructor makes
 * three forms (empty, progress and map), of which the stacked layout shows one at a time. Buttons,
 * menu entries and crumbs call the model and leave the widgets alone; those change in refresh,
 * which reads the model inside observer_.track and is also the observer's callback. Hovering a
 * treemap block takes a shorter path, straight to showInfo, which refresh calls too, so both write
 * the same info line.
 */
#include "KelvoMacApp/pages/storage/storage_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "KelvoMacApp/pages/storage/map_node_list.h"
#include "KelvoMacApp/pages/storage/file_chooser.h"
#include "KelvoMacApp/pages/storage/storage_texts.h"
#include "KelvoMacApp/pages/storage/treemap_view.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// The chevron between crumbs.
ThemedLabel* chevron(const ThemeStore& theme, QWidget* parent) {
    auto* label = new ThemedLabel(theme, FontRole::caption, Token::textTertiary, symbolGlyph("chevron.right"), parent);
    QFont font = label->font();
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}
}  // namespace

StoragePage::StoragePage(AppContext& context, FileChooser& chooser, QWidget* parent)
    : QWidget(parent), context_(context), chooser_(chooser), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* trailing = new QWidget(this);
    auto* controls = new QHBoxLayout(trailing);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    rootMenu_ = new QToolButton(trailing);
    rootMenu_->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once.
    rootMenu_->setPopupMode(QToolButton::InstantPopup);
    rootMenu_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* menu = new QMenu(rootMenu_);
    menu->addAction(shown("Home folder"), this, [this] { context_.model.storageMap().scanMap(context_.model.home()); });
    menu->addAction(shown("Startup disk"), this, [this] { context_.model.storageMap().scanMap(std::string("/")); });
    menu->addSeparator();
    menu->addAction(shown("Choose a folder…"), this, [this] { chooseFolder(); });
    rootMenu_->setMenu(menu);
    controls->addWidget(rootMenu_);
    mapButton_ = new StyledButton(theme, StyledButton::Style::primary, shown("Map"), trailing);
    // Passes no root, unlike the menu entries, which each name one.
    connect(mapButton_, &QAbstractButton::clicked, this, [this] { context_.model.storageMap().scanMap(); });
    controls->addWidget(mapButton_);
    header_ = new PageHeader(theme, shown("Storage map"), QString{}, trailing, this);
    column->addWidget(header_);

    auto* content = new QWidget(this);
    forms_ = new QStackedLayout(content);
    column->addWidget(content, 1);

    emptyForm_ = new QWidget(content);
    auto* emptyColumn = new QVBoxLayout(emptyForm_);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, emptyForm_));
    auto* mapHome = new StyledButton(theme, StyledButton::Style::primary, shown("Map home folder"));
    connect(mapHome, &QAbstractButton::clicked, this, [this] { context_.model.storageMap().scanMap(context_.model.home()); });
    emptyColumn->addWidget(new EmptyState(theme, "square.grid.3x3.square", shown("See what takes the space"),
                                          shown("Kelvo reads every folder and shows what's biggest. Nothing is changed."),
                                          mapHome, emptyForm_),
                           1);
    forms_->addWidget(emptyForm_);

    progressForm_ = new QWidget(content);
    auto* progressColumn = new QVBoxLayout(progressForm_);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, progressForm_));
    progress_ = new ScanProgressLine(theme, QString{}, progressForm_);
    // Equal stretches above and below keep the progress line in the vertical middle.
    progressColumn->addStretch(1);
    progressColumn->addWidget(progress_, 0, Qt::AlignCenter);
    progressColumn->addStretch(1);
    forms_->addWidget(progressForm_);

    mapForm_ = new QWidget(content);
    auto* mapColumn = new QVBoxLayout(mapForm_);
    mapColumn->setContentsMargins(0, 0, 0, 0);
    mapColumn->setSpacing(0);
    auto* crumbBar = new QWidget(mapForm_);
    crumbBar->setFixedHeight(32);
    crumbRow_ = new QHBoxLayout(crumbBar);
    crumbRow_->setContentsMargins(24, 0, 24, 0);
    crumbRow_->setSpacing(4);
    // The stretch and the info label are the row's two permanent items. rebuildCrumbs inserts
    // crumbs in front of them and relies on there being exactly two, so another fixed item here
    // means changing its count as well.
    crumbRow_->addStretch(1);
    info_ = new ThemedLabel(theme, FontRole::callout, Token::textTertiary, QString{}, crumbBar);
    crumbRow_->addWidget(info_);
    mapColumn->addWidget(crumbBar);
    mapColumn->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, mapForm_));
    auto* mapArea = new QWidget(mapForm_);
    auto* mapPadding = new QVBoxLayout(mapArea);
    mapPadding->setContentsMargins(8, 8, 8, 8);
    // The callback ignores the node it is given, because showInfo asks the treemap for the hovered
    // one. That lets refresh call showInfo with no node at hand.
    treemap_ = new TreemapView(context, [this](const auto&) { showInfo(); }, mapArea);
    mapPadding->addWidget(treemap_);
    mapColumn->addWidget(mapArea, 1);
    mapColumn->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, mapForm_));
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // children on each call.
    children_ = new MapNodeList(
        context, [](AppModel& model) -> const auto& { return model.storageMap().mapChildren(); }, MapNodes::Form::child, mapForm_);
    children_->setFixedHeight(220);
    mapColumn->addWidget(children_);
    forms_->addWidget(mapForm_);
    // Has to come last, since refresh uses the header, the menu button, the forms, the treemap and
    // the info label made above.
    refresh();
}

// Sets every part that depends on the map from the model's current values, so it can run at any
// time and any number of times. The reads sit inside track so that the observer knows which values
// this page depends on; a model value read outside it would not bring the page up to date.
void StoragePage::refresh() {
    observer_.track([&] {
        AppModel& model = context_.model;
        const ScanState& state = model.storageMap().mapState();
        const auto& summary = model.storageMap().mapSummary();
        const auto& stack = model.storageMap().mapStack();
        header_->setMeta(shown(storageMeta(state, summary)));
        rootMenu_->setText(oneLine(format::path(model.storageMap().mapRoot(), model.home())));
        rootMenu_->setAccessibleName(shown("Choose folder: ") + rootMenu_->text());
        mapButton_->setText(shown(summary ? "Map again" : "Map"));
        mapButton_->setEnabled(!state.isScanning());
        // A non-empty stack is tested before scanning, so once there is a folder to show the map
        // form stays up even while a scan runs, with the progress text in the header. The progress
        // form is for a scan that has no folder to show yet.
        if (!stack.empty()) {
            forms_->setCurrentWidget(mapForm_);
            rebuildCrumbs(stack);
        } else if (state.isScanning()) {
            progress_->setText(shown(state.text()));
            forms_->setCurrentWidget(progressForm_);
        } else {
            forms_->setCurrentWidget(emptyForm_);
        }
        showInfo();
    });
}

// Makes one button per folder in the stack, root first, with a chevron between neighbours. The row
// is left alone unless the paths differ from those it was last built for.
void StoragePage::rebuildCrumbs(const std::vector<client::MapNode>& stack) {
    std::vector<std::string> paths;
    for (const auto& node : stack) paths.push_back(node.path);
    // refresh also runs for changes that leave the stack as it was, such as scan progress.
    // Returning here keeps the existing buttons, with their focus and pressed state.
    if (paths == crumbPaths_) return;
    crumbPaths_ = paths;
    // Everything before the stretch, the info text and the stretch stay.
    while (crumbRow_->count() > 2) {
        // takeAt hands the layout item to the caller, and deleting that item does not delete its
        // widget, so the two are disposed of separately.
        QLayoutItem* item = crumbRow_->takeAt(0);
        // deleteLater waits for the event loop, so the old crumb is hidden now to keep it from
        // showing beside the new ones.
        item->widget()->hide();
        // A crumb's own click can lead here through goUp, and a button must not be destroyed while
        // it is still emitting clicked.
        item->widget()->deleteLater();
        delete item;
    }
    crumbs_.clear();
    QWidget* bar = crumbRow_->parentWidget();
    // Counts layout slots, chevrons included, while index counts folders: for three folders the
    // crumbs land in slots 0, 2 and 4 and the chevrons in 1 and 3.
    int position = 0;
    for (std::size_t index = 0; index < stack.size(); ++index) {
        if (index > 0) crumbRow_->insertWidget(position++, chevron(context_.theme, bar));
        bool last = index + 1 == stack.size();
        auto* crumb = new StyledButton(context_.theme, StyledButton::Style::quiet,
                                       oneLine(crumbTitle(index, stack[index], context_.model.home())), bar,
                                       last ? Token::textPrimary : Token::textSecondary);
        // index is captured by value, as the loop variable is gone by the time of a click. It is
        // the folder's place in the stack, with 0 for the root.
        connect(crumb, &QAbstractButton::clicked, this, [this, index] { context_.model.storageMap().goUp(index); });
        crumbRow_->insertWidget(position++, crumb);
        crumbs_.push_back(crumb);
    }
}

// Writes the info line for the hovered block, or for the open folder when nothing is hovered, with
// a fainter colour for the latter.
void StoragePage::showInfo() {
    const auto& hovered = treemap_->hovered();
    info_->setColour(hovered ? Token::textSecondary : Token::textTertiary);
    std::string text = mapInfoText(hovered, context_.model.storageMap().mapStack());
    // The hovered text contains a file's own name and goes through verbatim; the other is the
    // page's own wording and goes through shown.
    info_->setText(hovered ? verbatim(text) : shown(text));
}

// When the chooser returns no folder, no scan starts and the current map stays.
void StoragePage::chooseFolder() {
    if (auto folder = chooser_.chooseFolder(this)) context_.model.storageMap().scanMap(*folder);
}

QString StoragePage::meta() const { return header_->meta(); }
QString StoragePage::infoText() const { return info_->text(); }

}  // namespace kelvo::app
