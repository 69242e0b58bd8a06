/*
 * Builds the photos page once and then keeps it in step with the photos model. refresh, run by the
 * constructor and by the observer's callback, picks one form of a stack from the access, report
 * and scan state; on the report form showCategory fills in either group rows or a single grid.
 * Tabs, buttons and keys change the model, and the widgets follow through refresh.
 * showStripsInView gives group rows their strips as they come near the viewport. The photo area
 * holds the keyboard focus and yields it to the preview while one is open.
 */
#include "KelvoMacApp/pages/photos/photos_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoKit/KelvoAnalysis/smart_category.h"
#include "KelvoMacApp/pages/photos/category_tabs.h"
#include "KelvoMacApp/pages/photos/group_row.h"
#include "KelvoMacApp/pages/photos/photo_items.h"
#include "KelvoMacApp/pages/photos/photo_list_view.h"
#include "KelvoMacApp/pages/photos/photo_preview.h"
#include "KelvoMacApp/pages/photos/photos_keys.h"
#include "KelvoMacApp/pages/photos/photos_texts.h"
#include "KelvoMacApp/pages/photos/stage_widgets.h"
#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/painted_button.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "platform/wording_table.h"

namespace kelvo::app {

namespace {
QString text(const std::string& s) { return QString::fromStdString(s); }
// Unlike text, puts the wording through platform::shown_text first.
QString shown(const std::string& s) { return QString::fromStdString(platform::shown_text(s)); }

// The categories laid out as rows of groups. showCategory takes anything here that isn't similar
// to be duplicates, so a third category would need its own list there.
bool isGroupCategory(kit::SmartCategory category) {
    return category == kit::SmartCategory::similar || category == kit::SmartCategory::duplicates;
}

// A widget that fills itself with the stage colour.
class Stage : public QWidget {
public:
    Stage(const ThemeStore& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    // The colour is looked up at every paint, so a repaint is enough to pick up a changed theme.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), stageColor(theme_)); }

private:
    const ThemeStore& theme_;
};
}  // namespace

PhotosPage::PhotosPage(AppContext& context, PhotoThumbnails& thumbnails, QWidget* parent)
    : QWidget(parent), context_(context), thumbnails_(thumbnails), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    auto& photos = context.model.photos();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    scanButton_ = new StyledButton(theme, StyledButton::Style::secondary, "Scan library", this);
    connect(scanButton_, &QAbstractButton::clicked, this, [&photos] { photos.scan(); });
    header_ = new PageHeader(theme, "Photos", QString("Your photo library"), scanButton_, this);
    column->addWidget(header_);

    forms_ = new QStackedWidget(this);
    column->addWidget(forms_, 1);
    const auto placeholder = [&](std::string_view symbol, const std::string& title, const std::string& message,
                                 QWidget* action) {
        auto* form = new QWidget(forms_);
        auto* layout = new QVBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, form));
        // The button was made without a parent; from here the form's widget tree owns it.
        action->setParent(form);
        layout->addWidget(new EmptyState(theme, symbol, shown(title), shown(message), action, form), 1);
        forms_->addWidget(form);
        return form;
    };
    auto* allow = new StyledButton(theme, StyledButton::Style::primary, "Allow access to your photos");
    connect(allow, &QAbstractButton::clicked, this, [&photos] { photos.requestAccess(); });
    accessForm_ = placeholder("photo.on.rectangle", "Clean up your photo library",
                              "Kelvo finds duplicates, similar shots, screenshots, blurry photos and large videos, "
                              "and picks the best of each group. Everything is analyzed on this computer; nothing is "
                              "uploaded.",
                              allow);
    auto* openSettings = new StyledButton(theme, StyledButton::Style::primary, "Open Settings");
    connect(openSettings, &QAbstractButton::clicked, this,
            [this] { context_.workspace.openAddress(PhotosModel::kPrivacySettingsAddress); });
    deniedForm_ = placeholder("lock", "Kelvo can't see your photos",
                              "Turn on Kelvo in System Settings › Privacy & Security › Photos, then come back.",
                              openSettings);
    auto* firstScan = new StyledButton(theme, StyledButton::Style::primary, "Scan library");
    connect(firstScan, &QAbstractButton::clicked, this, [&photos] { photos.scan(); });
    firstScanForm_ = placeholder("photo.on.rectangle", "Scan your library",
                                 "The first scan analyzes every photo in your library. Later scans only look at new ones.",
                                 firstScan);

    progressForm_ = new QWidget(forms_);
    auto* progressLayout = new QVBoxLayout(progressForm_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, progressForm_));
    // Equal stretches above and below hold the progress line in the middle.
    progressLayout->addStretch(1);
    progress_ = new ScanProgressLine(theme, {}, progressForm_);
    progressLayout->addWidget(progress_, 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    forms_->addWidget(progressForm_);

    reportForm_ = buildReport();
    forms_->addWidget(reportForm_);
    // Comes last, since refresh touches the header, every form and the report's widgets, and makes
    // the first tracked reads.
    refresh();
}

// Makes the widgets for group and grid categories side by side in one column; showCategory later
// decides which are visible and what they hold.
QWidget* PhotosPage::buildReport() {
    const ThemeStore& theme = context_.theme;
    auto& photos = context_.model.photos();
    auto* form = new QWidget(forms_);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabRow_ = new CategoryTabRow(form);
    for (auto category : kit::smart_category::shown) {
        auto* tab = new CategoryTab(theme, category, tabRow_);
        // The category is captured by value, so each tab keeps its own after the loop has moved
        // on.
        connect(tab, &QAbstractButton::clicked, this, [&photos, category] { photos.setCategory(category); });
        tabs_.push_back(tab);
        tabRow_->add(tab);
    }
    layout->addWidget(tabRow_);
    layout->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, form));

    area_ = new Stage(theme, form);
    area_->setFocusPolicy(Qt::StrongFocus);
    // The stage has no key handling of its own: eventFilter sees its key presses first, and they
    // arrive only while area_ has the focus.
    area_->installEventFilter(this);
    area_->setAccessibleName("Photos");
    auto* areaLayout = new QVBoxLayout(area_);
    areaLayout->setContentsMargins(24, 24, 24, 0);
    areaLayout->setSpacing(16);
    banner_ = new QLabel(area_);
    banner_->setTextFormat(Qt::PlainText);
    banner_->setFont(themeFont(FontRole::callout));
    banner_->setAutoFillBackground(true);
    banner_->setContentsMargins(12, 6, 12, 6);
    areaLayout->addWidget(banner_, 0, Qt::AlignLeft);
    explanation_ = stageLabel({}, FontRole::callout, onStageSecondary(), area_);
    explanation_->setWordWrap(true);
    areaLayout->addWidget(explanation_);
    selectAll_ = new StageButton(theme, {}, onStage(), area_);
    // The ids are read when the button is clicked, so it selects whatever showCategory last stored
    // with the label.
    connect(selectAll_, &QAbstractButton::clicked, this, [this] { context_.model.photos().selectAll(selectAllIDs_); });
    areaLayout->addWidget(selectAll_, 0, Qt::AlignLeft);
    nothing_ = stageLabel("Nothing here. Nice.", FontRole::body, onStageSecondary(), area_);
    nothing_->setContentsMargins(0, 32, 0, 32);
    areaLayout->addWidget(nothing_, 0, Qt::AlignLeft);

    groupsScroll_ = new QScrollArea(area_);
    groupsScroll_->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so rows are laid out again when the page is resized.
    groupsScroll_->setWidgetResizable(true);
    groupsScroll_->setFocusPolicy(Qt::NoFocus);
    groupsScroll_->viewport()->setAutoFillBackground(false);
    auto* groupsContent = new QWidget;
    groupsContent->setAutoFillBackground(false);
    groupsColumn_ = new QVBoxLayout(groupsContent);
    groupsColumn_->setContentsMargins(0, 0, 0, 24);
    groupsColumn_->setSpacing(16);
    // This stretch stays the last item and pushes a short list to the top; showCategory inserts
    // its rows just before it.
    groupsColumn_->addStretch(1);
    groupsScroll_->setWidget(groupsContent);
    groupsContent->setAutoFillBackground(false);  // setWidget turns it on: the stage shows through
    connect(groupsScroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showStripsInView(); });
    // A taller viewport brings more rows into view without any scrolling, so eventFilter also
    // watches for its resizes.
    groupsScroll_->viewport()->installEventFilter(this);
    areaLayout->addWidget(groupsScroll_, 1);

    // One model serves every grid category; switching tabs changes its items rather than the view.
    gridItems_ = new PhotoItems(photos, thumbnails_, this);
    grid_ = new PhotoListView(PhotoListView::Shape::grid, theme, photos, thumbnails_, area_);
    grid_->setModel(gridItems_);
    areaLayout->addWidget(grid_, 1);
    // Must remain the last item: showCategory finds it as count() - 1 when it sets the stretch.
    areaLayout->addStretch(0);  // takes the room when the category shows nothing
    layout->addWidget(area_, 1);

    deleteBar_ = buildDeleteBar();
    deleteBar_->setParent(form);
    layout->addWidget(deleteBar_);
    context_.keepCornerClear(deleteBar_);
    return form;
}

// Builds a bar with two forms in one place: the current selection with its actions, and the result
// of the last deletion. It is returned without a parent, which buildReport then sets, and
// showCategory chooses the form and whether the bar shows at all.
QWidget* PhotosPage::buildDeleteBar() {
    const ThemeStore& theme = context_.theme;
    auto& photos = context_.model.photos();
    auto* bar = new QWidget;
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, bar));
    auto* forms = new QStackedWidget(bar);
    // One height for both forms, so changing from one to the other doesn't shift the photos above.
    forms->setFixedHeight(52);
    column->addWidget(forms);

    selectionForm_ = new QWidget(forms);
    auto* row = new QHBoxLayout(selectionForm_);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(12);
    // On a narrow page the bytes line gives way first, cut with "…"; the
    // count and the buttons stay whole.
    selectionCount_ = new ThemedLabel(theme, FontRole::bodyEmphasis, Token::textPrimary, {}, selectionForm_);
    selectionBytes_ = new ElidedLabel(theme, FontRole::body, Token::textSecondary, {}, selectionForm_, Qt::ElideRight);
    auto* clear = new StyledButton(theme, StyledButton::Style::quiet, "Clear", selectionForm_, Token::textSecondary);
    connect(clear, &QAbstractButton::clicked, this, [&photos] { photos.clearSelection(); });
    auto* move = new StyledButton(theme, StyledButton::Style::primary, "Move to Recently Deleted", selectionForm_);
    connect(move, &QAbstractButton::clicked, this, [&photos] { photos.deleteSelection(); });
    row->addWidget(selectionCount_);
    // Taking the spare width also pushes the two buttons to the right edge.
    row->addWidget(selectionBytes_, 1);
    row->addWidget(clear);
    row->addWidget(move);
    forms->addWidget(selectionForm_);

    lastForm_ = new QWidget(forms);
    auto* last = new QHBoxLayout(lastForm_);
    last->setContentsMargins(24, 0, 24, 0);
    last->setSpacing(12);
    last->addWidget(new ThemedLabel(theme, FontRole::body, Token::success, symbolGlyph("checkmark.circle.fill"), lastForm_));
    lastText_ = new ThemedLabel(theme, FontRole::body, Token::textPrimary, {}, lastForm_);
    // A narrow page takes the count and size on two lines rather than cutting them.
    lastText_->setWordWrap(true);
    last->addWidget(lastText_);
    // The note gives way first, cut with "…".
    last->addWidget(new ElidedLabel(theme, FontRole::callout, Token::textSecondary, "They go to the Trash after 30 days.",
                                    lastForm_, Qt::ElideRight),
                    1);
    // Brings the photos back from Recently Deleted, as History's Put back does.
    lastUndo_ = new StyledButton(theme, StyledButton::Style::secondary, "Undo", lastForm_);
    connect(lastUndo_, &QAbstractButton::clicked, this, [&photos] { photos.undoLastDeletion(); });
    last->addWidget(lastUndo_);
    auto* close = new StyledButton(theme, StyledButton::Style::quiet, symbolGlyph("xmark"), lastForm_,
                                   Token::textTertiary);
    close->setAccessibleName("Close");
    connect(close, &QAbstractButton::clicked, this, [&photos] { photos.dismissLastDeleted(); });
    last->addWidget(close);
    forms->addWidget(lastForm_);
    return bar;
}

QWidget* PhotosPage::shownForm() const { return forms_->currentWidget(); }

void PhotosPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the page is shown: the permission again, and a first scan.
    auto& photos = context_.model.photos();
    // Called before access() is read, so the check below works with whatever the refresh has found
    // by then.
    photos.refreshAccess();
    // Starts a scan unasked only when access is granted, there is no report and none is running.
    // Once a report exists, scanning again is left to the button.
    if (photos.access() == PhotosModel::Access::granted && !photos.report() && !photos.state().isScanning())
        photos.scan();
    if (forms_->currentWidget() == reportForm_) area_->setFocus();
}

void PhotosPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The preview lies over the page outside any layout, so its size has to be set by hand.
    if (preview_) preview_->setGeometry(rect());
}

// The model is read inside track, down through showCategory, so a change in what was read leads
// back here. It may run often, and therefore compares before it switches forms or opens and closes
// the preview.
void PhotosPage::refresh() {
    observer_.track([&] {
        auto& photos = context_.model.photos();
        header_->setMeta(text(photos_texts::meta(photos)));
        const auto access = photos.access();
        const auto& state = photos.state();
        const auto& report = photos.report();
        scanButton_->setVisible(access == PhotosModel::Access::granted);
        scanButton_->setText(report ? "Scan again" : "Scan library");
        scanButton_->setEnabled(!state.isScanning());

        // The order matters: access decides first, and a report wins over a running scan. A
        // repeated scan thus leaves the old report on screen with the scan button disabled, and
        // the progress form appears only when there is no report yet.
        QWidget* form = access == PhotosModel::Access::notDetermined ? accessForm_
                        : access == PhotosModel::Access::denied      ? deniedForm_
                        : report                                     ? reportForm_
                        : state.isScanning()                         ? progressForm_
                                                                     : firstScanForm_;
        if (form == progressForm_) progress_->setText(text(state.text()));
        // The focus is taken only on a real change of form; otherwise every refresh would pull it
        // back to the photo area.
        if (forms_->currentWidget() != form) {
            forms_->setCurrentWidget(form);
            if (form == reportForm_) area_->setFocus();
        }
        if (form == reportForm_) showCategory();

        const bool previewing = photos.preview().has_value();
        // The widget exists only while the model names a photo. Stepping from one photo to the
        // next keeps it, and its own follow loads the new picture.
        if (previewing && !preview_) {
            preview_ = new PhotoPreview(context_.theme, photos, thumbnails_, this);
            preview_->setGeometry(rect());
            context_.keepCornerClear(preview_);  // over the whole page: the corner hides
            preview_->show();
            preview_->raise();
            // Key presses now go to the preview instead of area_, so the page's key handling rests
            // while it is open.
            preview_->setFocus();
        } else if (!previewing && preview_) {
            preview_->hide();  // the corner comes back now, not when the preview is gone
            // Deleted later because this refresh could be running inside the preview's own key or
            // mouse handler. preview_ is cleared at once, so the next preview gets a new widget.
            preview_->deleteLater();
            preview_ = nullptr;
            if (forms_->currentWidget() == reportForm_) area_->setFocus();
        }
    });
}

// Needs a report, which it dereferences unchecked: refresh calls it only after choosing
// reportForm_, and that choice requires one.
void PhotosPage::showCategory() {
    auto& photos = context_.model.photos();
    const auto& report = *photos.report();
    const auto category = photos.category();
    for (auto* tab : tabs_) tab->show(text(photos_texts::tabCount(photos, tab->category())), tab->category() == category);
    // Runs after every tab has its new count text.
    tabRow_->relayout();

    const auto& proposal = photos.proposal();
    banner_->setVisible(proposal.has_value());
    if (proposal) {
        banner_->setText(symbolGlyph("sparkles") + " " + text(photos_texts::proposalBanner(*proposal)));
        // The banner is a plain QLabel that knows nothing of the theme, so its colours are taken
        // from the theme again on each pass.
        QPalette palette = banner_->palette();
        palette.setColor(QPalette::Window, context_.theme.color(Token::aiSoft));
        palette.setColor(QPalette::WindowText, context_.theme.color(Token::ai));
        banner_->setPalette(palette);
    }
    explanation_->setText(text(kit::smart_category::explanation(category)));

    const bool empty = report.count(category) == 0;
    const bool groups = isGroupCategory(category);
    // Exactly one of these three shows: the note when the count is zero, otherwise the group rows
    // or the grid.
    nothing_->setVisible(empty);
    groupsScroll_->setVisible(!empty && groups);
    grid_->setVisible(!empty && !groups);
    auto* areaLayout = static_cast<QBoxLayout*>(area_->layout());
    // With the scroll area and grid both hidden, nothing else in the column stretches; the spacer
    // then takes the spare height and keeps the note at the top.
    areaLayout->setStretch(areaLayout->count() - 1, empty ? 1 : 0);
    // Live Photos are turned into stills, never marked: no select button.
    selectAll_->setVisible(!empty && !groups && photos.marksAllowed());

    if (groups) {
        const auto& list = category == kit::SmartCategory::similar ? report.similar : report.duplicates;
        std::vector<std::string> ids;
        for (const auto& group : list) ids.push_back(group.id);
        // The lists are compared in order, so a group gone, added or moved leads to a full
        // rebuild. Equal lists keep the rows, along with their strips and scroll positions.
        if (ids != groupIDs_) {
            // Rows whose group left are dropped; a new report builds its rows anew.
            for (auto* row : groups_) row->deleteLater();
            groups_.clear();
            for (const auto& group : list) {
                auto* row = new GroupRow(context_.theme, photos, thumbnails_, group);
                // The index count() - 1 is the trailing stretch, so rows land before it and keep
                // the report's order.
                groupsColumn_->insertWidget(groupsColumn_->count() - 1, row);
                groups_.push_back(row);
            }
            groupIDs_ = std::move(ids);
            // Rows made after the delete bar would come after it on Tab;
            // their "Keep all" buttons follow the photo area instead.
            QWidget* previous = area_;
            for (auto* row : groups_) {
                QWidget::setTabOrder(previous, row->keepAllButton());
                previous = row->keepAllButton();
            }
            // Fresh rows near the viewport get their strips now, without waiting for a scroll or a
            // resize.
            showStripsInView();
        }
        // A row may have no items yet, since strips are given only to rows near the viewport.
        for (auto* row : groups_)
            if (row->items()) row->items()->refreshRows();
    } else {
        // Must be cleared along with the rows. If the old ids stayed, coming back to the same
        // groups would find the lists equal and build no rows at all.
        groupIDs_.clear();
        for (auto* row : groups_) row->deleteLater();
        groups_.clear();
        const auto ids = photos.ids(category);
        std::vector<PhotoItem> items;
        for (const auto& id : ids) items.push_back({id, CardRole::single});
        // setItems follows photo ids, so a photo that merely became marked or focused is no change
        // to it; refreshRows after it sends those.
        gridItems_->setItems(std::move(items));
        gridItems_->refreshRows();
        // Stored together with the label below, so the button selects the same photos its text was
        // made from.
        selectAllIDs_ = ids;
        selectAll_->setText(text(photos_texts::selectAllLabel(photos, ids)));
        // Makes the layout ask for the button's size again now that the text may be longer or
        // shorter.
        selectAll_->updateGeometry();
    }

    const auto& selection = photos.selection();
    const auto& last = photos.lastDeleted();
    // The bar shows for a selection or a finished deletion. When both exist the selection wins,
    // and the deletion's result returns once the selection is empty.
    deleteBar_->setVisible(!selection.empty() || last.has_value());
    if (!selection.empty()) {
        // The cast relies on buildDeleteBar making each form a direct child of the QStackedWidget.
        static_cast<QStackedWidget*>(selectionForm_->parentWidget())->setCurrentWidget(selectionForm_);
        selectionCount_->setText(text(photos_texts::selectionCount(static_cast<std::int64_t>(selection.size()))));
        selectionBytes_->setFullText(text(photos_texts::selectionBytes(photos.bytes(selection))));
    } else if (last) {
        static_cast<QStackedWidget*>(lastForm_->parentWidget())->setCurrentWidget(lastForm_);
        lastText_->setText(text(photos_texts::lastDeleted(*last)));
        // Undo is offered only when the deletion carries a batch id.
        lastUndo_->setVisible(last->batchId.has_value());
    }
}

// Decides by arithmetic alone which rows hold a strip. Runs after a rebuild, on each scroll and on
// each resize of the viewport.
void PhotosPage::showStripsInView() {
    if (groups_.empty()) return;
    // Every row has the same height: the rows in a span follow from the scroll
    // position alone, before the column is laid out too.
    const int pitch = std::max(1, groups_.front()->sizeHint().height() + groupsColumn_->spacing());
    // The scroll position in row coordinates, where row 0 starts at 0 whatever the column's top
    // margin.
    const int top = groupsScroll_->verticalScrollBar()->value() - groupsColumn_->contentsMargins().top();
    const int screen = std::max(1, groupsScroll_->viewport()->height());
    // Made a screen ahead either way; let go three screens away, so a row
    // scrolled back and forth near the edge keeps its strip.
    const auto inSpan = [&](std::size_t row, int before, int after) {
        const int y = static_cast<int>(row) * pitch;
        return y + pitch > top - before * screen && y < top + screen + after * screen;
    };
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        // Rows between the two spans, 0 and 9 to 12 in that example, keep whatever state they
        // have.
        if (inSpan(i, 1, 1)) groups_[i]->setStripShown(true);
        else if (!inSpan(i, 3, 3)) groups_[i]->setStripShown(false);
    }
}

bool PhotosPage::eventFilter(QObject* watched, QEvent* event) {
    // groupsScroll_ is made after the filter is installed on area_, hence the null check. The
    // resize isn't consumed, so the viewport still handles it.
    if (groupsScroll_ && watched == groupsScroll_->viewport() && event->type() == QEvent::Resize) showStripsInView();
    if (watched == area_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true stops the key here; an unhandled one goes on to area_ as usual.
        if (handleKey(key->key(), key->text(), key->isAutoRepeat())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Translates keys into the texts handlePhotosKey knows. The return value says whether the key was
// used up, which eventFilter passes on.
bool PhotosPage::handleKey(int key, const QString& typed, bool autoRepeat) {
    auto& photos = context_.model.photos();
    std::string keyText;
    switch (key) {
        // Right and Down both mean next, Left and Up previous, in grids and strips alike. These
        // skip the repeat check, so a held arrow keeps stepping while a held "j" steps once.
        case Qt::Key_Right:
        case Qt::Key_Down: keyText = "j"; break;
        case Qt::Key_Left:
        case Qt::Key_Up: keyText = "k"; break;
        case Qt::Key_Space: keyText = " "; break;
        default:
            // Lower case only, and once per press.
            if (typed != "j" && typed != "k" && typed != "x") return false;
            // A repeat is used up without acting, so holding "x" doesn't flip the mark back and
            // forth.
            if (autoRepeat) return true;
            keyText = typed.toStdString();
    }
    if (!handlePhotosKey(photos, keyText)) return false;
    scrollToFocused();
    return true;
}

void PhotosPage::scrollToFocused() {
    const auto& focused = context_.model.photos().focused();
    if (!focused) return;
    // The grid's model keeps its old rows while a group category shows, so finding the photo there
    // isn't enough; the grid must be visible too.
    if (const int row = gridItems_->rowOf(*focused); row >= 0 && grid_->isVisible())
        grid_->scrollTo(gridItems_->index(row));
    // In a grid category groups_ is empty and this loop does nothing.
    for (auto* group : groups_) {
        // The strip shows its cards in this order, so a position in it serves as the model row
        // below.
        const auto order = GroupRow::cardOrder(group->group());
        const auto card =
            std::find_if(order.begin(), order.end(), [&](const PhotoItem& item) { return item.id == *focused; });
        if (card == order.end()) continue;
        groupsScroll_->ensureWidgetVisible(group, 0, 0);  // in view, the row has its strip
        // When the row was in view already, the line above scrolls nothing and so triggers no
        // strip. It has to exist before strip() and items() are used next.
        group->setStripShown(true);
        group->strip()->scrollTo(group->items()->index(static_cast<int>(card - order.begin())));
        // The first group holding the photo is enough.
        break;
    }
}

}  // namespace kelvo::app
