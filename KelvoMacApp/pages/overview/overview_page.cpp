/*
 * Builds the start page as one scrolling column: header, disk bar, then three sections. Header and
 * disk bar are lasting widgets whose contents are updated in place, each through its own observer.
 * The sections are passed as builder methods that create a fresh widget from the model's current
 * state on each call. Clicks go back to the model, to start a scan, switch the page or choose what
 * is inspected, rather than changing widgets here.
 */
#include "KelvoMacApp/pages/overview/overview_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "KelvoMacApp/pages/overview/category_row.h"
#include "KelvoMacApp/pages/overview/disk_bar.h"
#include "KelvoMacApp/pages/overview/explore_row.h"
#include "KelvoMacApp/pages/overview/overview_section.h"
#include "KelvoMacApp/pages/overview/overview_texts.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/group_section.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// The warning-tinted card behind the Full Disk Access notice.
class NoticeCard : public PaintedWidget {
public:
    NoticeCard(const ThemeStore& theme, QWidget* parent) : PaintedWidget(theme, parent) {}
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }

protected:
    // The lock's box is 12 to 28 points from the left, inside the 40 point margin that
    // `fullDiskAccessNotice` keeps free of texts. Its box is as tall as the card, so it stays
    // level with the middle when the text wraps.
    void paint(QPainter& painter) override {
        fillRounded(painter, QRectF(rect()), 10, theme().color(Token::warningSoft));
        paintSymbol(painter, QRectF(12, 0, 16, height()), "lock", 14, theme().color(Token::warning));
    }
};
}  // namespace

// Each observer's callback is the refresh method that calls `track` on it, so every refresh goes
// through tracking again. Keeping two observers separates header updates from disk updates.
OverviewPage::OverviewPage(AppContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      headerObserver_([this] { refreshHeader(); }, this),
      diskObserver_([this] { refreshDisk(); }, this) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // an unnamed filler; its rows take the focus
    // Lets the content take the viewport's width, so the disk bar's legend and the row texts adapt
    // to the window instead of keeping a fixed size.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scanAgain_ = new StyledButton(context.theme, StyledButton::Style::secondary, shown("Scan again"), content);
    connect(scanAgain_, &QAbstractButton::clicked, this, [this] { context_.model.cleanup().scanCleanup(); });
    header_ = new PageHeader(context.theme, shown("Overview"), QString{}, scanAgain_, content);
    column->addWidget(header_);
    body_ = new QWidget(content);
    // On wide windows the body stops growing at 1200 points; the header, which sits outside it,
    // has no such limit here.
    body_->setMaximumWidth(1200);
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(24, 0, 24, 32);
    bodyColumn_->setSpacing(32);
    column->addWidget(body_);
    // Takes up spare height, so a short page stays at the top instead of spreading out.
    column->addStretch(1);
    body_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Starts with empty figures and hidden, because the disk's capacities may not be known yet;
    // `refreshDisk` fills and shows it.
    diskBar_ = new DiskBar(context.theme, DiskInfo{}, 0, body_);
    diskBar_->hide();
    bodyColumn_->addWidget(diskBar_);
    bodyColumn_->addWidget(new OverviewSection([this](QWidget* parent) { return fullDiskAccessNotice(parent); }, body_));
    bodyColumn_->addWidget(new OverviewSection([this](QWidget* parent) { return reclaimableSection(parent); }, body_));
    bodyColumn_->addWidget(new OverviewSection([this](QWidget* parent) { return exploreSection(parent); }, body_));
    scroll->setWidget(content);
    // These first calls must come after the widgets exist, since they use `header_`, `scanAgain_`
    // and `diskBar_` directly. They also start the tracking.
    refreshHeader();
    refreshDisk();
}

// Every agent's status call reads the disk again: an unchanged text is left alone.
void OverviewPage::refreshHeader() {
    headerObserver_.track([this] {
        AppModel& model = context_.model;
        QString meta = shown(overviewMeta(model));
        if (meta != header_->meta()) header_->setMeta(meta);
        // Blocks a second scan from this button while one is running, and enables it again on the
        // refresh after the scan ends.
        scanAgain_->setEnabled(!model.cleanup().cleanupState().isScanning());
    });
}

void OverviewPage::refreshDisk() {
    diskObserver_.track([this] {
        AppModel& model = context_.model;
        const auto& disk = model.disk();
        // The figures go in before the bar becomes visible, so it doesn't appear with the empty
        // ones. If the capacities are missing, the bar is hidden and keeps its last figures.
        if (disk) diskBar_->setDisk(*disk, model.cleanup().reclaimable());
        diskBar_->setVisible(disk.has_value());
    });
}

// Gives null unless access is known to be off, so any other status brings up no card.
QWidget* OverviewPage::fullDiskAccessNotice(QWidget* parent) {
    if (context_.model.fullDiskAccess() != FullDiskAccessStatus::notGranted) return nullptr;
    ThemeStore& theme = context_.theme;
    auto* card = new NoticeCard(theme, parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(40, 12, 12, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ThemedLabel(theme, FontRole::bodyEmphasis, Token::textPrimary, shown("Full Disk Access is off"), card);
    texts->addWidget(title);
    NoticeDetail detail = fullDiskAccessDetail(context_.model.cleanup().needsAccess());
    QStringList locations;
    for (const auto& location : detail.locations) locations << oneLine(location);
    // The locations are joined into the middle of one sentence, so `before` and `after` must bring
    // their own spacing around the list.
    auto* text = new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                 shown(detail.before) + locations.join(", ") + shown(detail.after), card);
    text->setWordWrap(true);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    // No "Open Settings": this system has no setting that grants file access.
    auto* again = new StyledButton(theme, StyledButton::Style::quiet, shown("Check again"), card);
    // Asks the model to read the system state again; the card itself isn't changed here.
    connect(again, &QAbstractButton::clicked, this, [this] { context_.model.refreshSystem(); });
    row->addWidget(again);
    card->setAccessibleName(title->text());
    return card;
}

// Depends on both the scan state and the categories. An empty list shows either the scan's
// progress or a plain line, while categories already found stay listed during a scan. The selected
// amount is left out while scanning.
QWidget* OverviewPage::reclaimableSection(QWidget* parent) {
    AppModel& model = context_.model;
    ThemeStore& theme = context_.theme;
    const ScanState& state = model.cleanup().cleanupState();
    std::optional<QString> trailing;
    if (!state.isScanning()) trailing = QString::fromStdString(format::upTo(model.basket().planBytes())) + shown(" selected");
    auto* section = new GroupSection(theme, shown("What can be cleaned"), trailing, parent);
    const auto& categories = model.cleanup().categories();
    if (categories.empty()) {
        auto* row = new QWidget(section);
        row->setFixedHeight(44);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 0, 12, 0);
        if (state.isScanning())
            line->addWidget(new ScanProgressLine(theme, shown(state.text()), row));
        else
            line->addWidget(new ThemedLabel(theme, FontRole::body, Token::textSecondary, shown("Nothing found yet."), row));
        line->addStretch(1);
        section->content()->addWidget(row);
    }
    // The largest size has to be known before the first row is made, because it is the common
    // scale for the share bars. With categories of 4 GB and 1 GB, both rows get 4 GB as their
    // reference.
    std::uint64_t largest = 0;
    for (const auto& category : categories) largest = std::max(largest, category.bytes);
    bool first = true;
    for (const auto& category : categories) {
        // Lines go between rows, not around them: three categories get two lines.
        if (!first) section->content()->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, section, 40));
        first = false;
        auto* row = new CategoryRow(theme, category, largest, section);
        // Id and group are copied into the handler, because `category` refers to the model's list
        // and ends with this loop step, while the click comes later.
        connect(row, &QAbstractButton::clicked, this, [this, id = category.id, group = category.group] {
            context_.model.setPage(pageForGroup(group));
            context_.model.inspect(Inspected::category(id));
        });
        section->content()->addWidget(row);
    }
    return section;
}

// Both rows are there whatever the model holds; just their details vary with it.
QWidget* OverviewPage::exploreSection(QWidget* parent) {
    AppModel& model = context_.model;
    ThemeStore& theme = context_.theme;
    auto* section = new GroupSection(theme, shown("Explore"), std::nullopt, parent);
    MapDetail map = mapDetail(model);
    auto* mapRow = new ExploreRow(theme, "square.grid.3x3.square", shown("Map your disk"),
                                  verbatim(map.path) + shown(map.rest), section);
    connect(mapRow, &QAbstractButton::clicked, this, [this] {
        context_.model.setPage(Page::storage);
        // One click both opens the storage page and asks for the map scan, so no second step is
        // needed there.
        context_.model.storageMap().scanMap();
    });
    section->content()->addWidget(mapRow);
    section->content()->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, section, 40));
    auto* historyRow = new ExploreRow(theme, "clock.arrow.circlepath", shown("History"), shown(historyDetail(model)), section);
    connect(historyRow, &QAbstractButton::clicked, this, [this] { context_.model.setPage(Page::history); });
    section->content()->addWidget(historyRow);
    return section;
}

}  // namespace kelvo::app
