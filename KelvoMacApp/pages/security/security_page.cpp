/*
 * Shows the security check as a header over one of three views: the report form, the progress line
 * or the empty state. Two observers share the work: refresh sets the header, the check button and
 * the view, while refreshRows rebuilds the findings, so a progress text leaves the list alone.
 * Clicks, keys and screen readers all go through the list's press callback, which sets the model's
 * inspected subject; the change comes back through refreshRows, which marks the row.
 */
#include "KelvoMacApp/pages/security/security_page.h"

#include "KelvoMacApp/pages/security/malware_section.h"
#include "KelvoMacApp/pages/storage/file_chooser.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/pages/security/security_list.h"
#include "KelvoMacApp/pages/security/security_row_delegate.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/pages/security/finding_action_button.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/row_keys.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/segmented_control.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "platform/wording_table.h"

namespace kelvo::app {

SecurityPage::SecurityPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this),
      rowsObserver_([this] { refreshRows(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    frame_ = new ScanPageFrame(context.theme, nullptr, this);
    column->addWidget(frame_);

    auto* trailing = new QWidget(this);
    auto* controls = new QHBoxLayout(trailing);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    auto* segments = new SegmentedControl(context.theme, {shown("To review"), shown("Everything")}, trailing);
    segments_ = segments;
    toReview_ = segments->segment(0);
    everything_ = segments->segment(1);
    toReview_->setChecked(true);
    // One signal covers both directions: `on` is true when "Everything" is picked and false when
    // it is left for "To review".
    connect(everything_, &QAbstractButton::toggled, this, [this](bool on) { setShowAll(on); });
    controls->addWidget(segments_);
    check_ = new StyledButton(context.theme, StyledButton::Style::primary, shown("Check now"), trailing);
    connect(check_, &QAbstractButton::clicked, this, [this] { check(); });
    controls->addWidget(check_);
    header_ = new PageHeader(context.theme, shown("Security check"), QString{}, trailing, frame_);
    frame_->setHeader(header_);

    // The report's form: the malware section, then the findings, scrolling
    // as one; each list is as tall as its rows.
    listForm_ = new QScrollArea(frame_->forms());
    listForm_->setFrameShape(QFrame::NoFrame);
    listForm_->setWidgetResizable(true);
    // Always on, so the width left for the rows doesn't change when the content outgrows the view.
    listForm_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listForm_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listForm_->setFocusPolicy(Qt::NoFocus);  // an unnamed filler; its lists take the focus
    auto* content = new QWidget(listForm_);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    malware_ = new MalwareSection(context, [](QWidget* parent) {
        return DialogFileChooser().chooseFilesAndFolders(parent);
    }, content);
    stack->addWidget(malware_);
    rows_ = new SecurityRows(this);
    list_ = new SecurityList(content);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setModel(rows_);
    list_->setItemDelegate(new SecurityRowDelegate(context.theme, *rows_, list_));
    // The highlight comes from each row's `selected` flag, which follows the model's inspected
    // finding, so the view keeps no selection of its own. Its current index still serves the
    // keyboard.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate paints a hover background, which needs mouse moves while no button is held.
    list_->setMouseTracking(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack->addWidget(list_);
    stack->addStretch(1);
    listForm_->setWidget(content);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAccessibleName(shown("Findings"));
    list_->setFocusPolicy(Qt::StrongFocus);
    // Rows without a finding, such as area headers and footnotes, fall through here, so callers
    // may press any row. The finding is passed on by id, which the inspector looks up again in the
    // current report.
    list_->setPress([this](int row) {
        if (row < rows_->rowCount() && rows_->row(row).finding)
            context_.model.inspect(Inspected::finding(rows_->row(row).finding->id));
    });
    // Moving to a row inspects it at once; opening it also brings up the inspector. The test
    // before toggleInspector matters, since a toggle would close an inspector that is already
    // showing.
    giveRowKeys(*list_, {.moved = [this](int row) { list_->press(row); },
                         .open = [this](int row) {
                             list_->press(row);
                             if (!context_.model.showInspector()) context_.model.toggleInspector();
                         }});
    // In an item view the viewport receives the mouse events, so the filter goes there and not on
    // the list.
    list_->viewport()->installEventFilter(this);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area the requested position is in viewport coordinates, which is what
        // indexAt expects and why the menu is mapped from the viewport.
        QModelIndex index = list_->indexAt(at);
        if (!index.isValid()) return;
        if (auto menu = findingMenu(index.row())) menu->exec(list_->viewport()->mapToGlobal(at));
    });
    // The keyboard's current finding stays in sight.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid()) return;
        // The list never scrolls itself, so the row is translated into the outer form's content.
        // ensureVisible takes a point and margins, so the row's centre with half its height as
        // margin covers it: a row from y 100 to 139 gives 119 and margin 20, which brings 99 to
        // 139 into sight.
        QRect row = list_->visualRect(current).translated(list_->viewport()->mapTo(listForm_->widget(), QPoint()));
        listForm_->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2);
    });
    frame_->addForm(listForm_);

    auto* checkNow = new StyledButton(context.theme, StyledButton::Style::primary, shown("Check now"));
    connect(checkNow, &QAbstractButton::clicked, this, [this] { check(); });
    empty_ = new EmptyState(context.theme, "checkmark.shield", shown("Check your computer's security"),
                            QString::fromStdString(
                                "See what starts at login, which apps don't come from your distribution's packages, "
                                "what your browser extensions can read, and whether disk encryption, the firewall and "
                                "app confinement (AppArmor or SELinux) are on. Kelvo only looks; it adds to " +
                                platform::distribution_name() + "'s built-in protection and doesn't replace it."),
                            checkNow, frame_->forms());
    frame_->addForm(empty_);
    // These first runs fill the page and start both observers; they come last because they use the
    // widgets made above.
    refresh();
    refreshRows();
}

void SecurityPage::check() { context_.model.security().runSecurityCheck(); }

QString SecurityPage::meta() const { return header_->meta(); }

void SecurityPage::setShowAll(bool showAll) {
    // Checking a segment below can emit `toggled`, which calls this method again. As showAll_
    // already holds the new value by then, the second call ends here and the rows are built once.
    if (showAll_ == showAll) return;
    showAll_ = showAll;
    (showAll ? everything_ : toReview_)->setChecked(true);
    // showAll_ is a plain field that no observer watches, so the rows have to be rebuilt by hand.
    refreshRows();
}

void SecurityPage::refresh() {
    observer_.track([&] {
        AppModel& model = context_.model;
        const auto& report = model.security().securityReport();
        const ScanState& state = model.security().securityState();
        header_->setMeta(securityMeta(report, state));
        segments_->setVisible(report.has_value());
        // Only a new label resizes the button and so lays the header out again.
        if (QString label = report ? shown("Check again") : shown("Check now"); label != check_->text()) {
            check_->setText(label);
            check_->updateGeometry();
        }
        check_->setEnabled(!state.isScanning());
        // A report wins over a running check: during "Check again" the old findings stay on
        // screen, and the progress line appears just for a check with no report before it.
        if (report)
            frame_->showForm(listForm_);
        else if (state.isScanning())
            frame_->showProgress(shown(state.text()));
        else
            frame_->showForm(empty_);
    });
}

void SecurityPage::refreshRows() {
    rowsObserver_.track([&] {
        AppModel& model = context_.model;
        const auto& report = model.security().securityReport();
        // The rows are left as they are, since refresh shows another view while there is no
        // report. The read above is tracked, so a report's arrival runs this again.
        if (!report) return;
        std::optional<std::string> inspectedId;
        if (const auto& subject = model.inspected())
            if (const auto* finding = std::get_if<Inspected::Finding>(&subject->value)) inspectedId = finding->id;
        // Replacing the rows and setting the current one can move the form, the latter through the
        // currentChanged handler's ensureVisible. The position is saved first and restored at the
        // end, so a refresh doesn't make the page jump; the bar clamps it if the list became
        // shorter.
        int scroll = listForm_->verticalScrollBar()->value();
        rows_->update(securityRows(*report, showAll_, inspectedId));
        // The keys go on from the inspected finding.
        for (int row = 0; row < rows_->rowCount(); ++row)
            if (rows_->row(row).selected) setCurrentRow(*list_, row);
        listForm_->verticalScrollBar()->setValue(scroll);
    });
}

void SecurityPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first visit after launch starts the first check by itself.
    const auto& security = context_.model.security();
    // Later visits start nothing while a report exists or a check is still running.
    if (!security.securityReport() && !security.securityState().isScanning()) check();
}

std::unique_ptr<QMenu> SecurityPage::findingMenu(int row) {
    // Bounds come first, as the row is read right after; the caller takes null to mean no menu.
    if (row < 0 || row >= rows_->rowCount() || !rows_->row(row).finding) return nullptr;
    // A copy, because the rows can be rebuilt while the menu is open and a reference into them
    // would then dangle. Each item's lambda holds its own copy too.
    security::Finding finding = *rows_->row(row).finding;
    auto menu = std::make_unique<QMenu>(this);
    for (const auto& action : finding.actions) {
        if (!findingActionShown(action, finding)) continue;
        QAction* item = menu->addAction(findingActionLabel(context_.model, action), this,
                                        [this, action, finding] { performFindingAction(context_, action, finding); });
        // Label and enabled state are read once, when the menu is made; unlike the button, an open
        // menu doesn't follow the plan.
        item->setEnabled(findingActionEnabled(context_.model, action));
    }
    return menu;
}

void SecurityPage::clicked(int row) {
    if (row < 0 || row >= rows_->rowCount()) return;
    // Just findings become the current row, so the keys go on from the clicked finding, and a
    // click on a header leaves the keyboard's place alone.
    if (rows_->row(row).finding) setCurrentRow(*list_, row);
    list_->press(row);
}

bool SecurityPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A left press is used up here, so the view's own press handling doesn't run and the focus
        // is set by hand, even when the press hits no row. Other buttons pass through, which
        // leaves the right button to the context menu.
        if (mouse->button() == Qt::LeftButton) {
            QModelIndex index = list_->indexAt(mouse->position().toPoint());
            if (index.isValid()) clicked(index.row());
            list_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelvo::app
