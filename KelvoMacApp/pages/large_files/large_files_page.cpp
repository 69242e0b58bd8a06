/*
 * Shows the storage map's largest files in a frame that swaps between the list, scan progress and
 * two empty states. The constructor builds every form once, and refresh() then only picks one and
 * updates the header from the map's files, summary and state. The buttons just start a map; its
 * results come back through the observer, which runs refresh() again when the tracked values
 * change.
 */
#include "KelvoMacApp/pages/large_files/large_files_page.h"

#include <QVBoxLayout>

#include "KelvoMacApp/pages/storage/map_node_list.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
constexpr const char* emptyMessage =
    "Large files come from the storage map. Kelvo lists every file over 50 MB, biggest first, with when it last "
    "changed.";
}

std::string largeFilesMeta(const std::vector<client::MapNode>& files,
                           const std::optional<client::MapSummary>& summary, const std::string& home) {
    // No summary means no map yet, so there is no root to name; a map that found nothing still
    // gets a line with a count of zero and its root.
    if (!summary) return "From the storage map";
    // The sum is 64 bits wide, as a few large files already pass the 4 GB a 32-bit count can hold.
    std::uint64_t total = 0;
    for (const auto& file : files) total += file.bytes;
    return format::count(std::int64_t(files.size()), "file", "files") + " over 50 MB · " + format::bytes(total) +
           " · in " + format::path(summary->root, home);
}

LargeFilesPage::LargeFilesPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Both titles map the current map root again, as "Map again" does.
    headerButton_ = new StyledButton(theme, StyledButton::Style::secondary, shown("Map home folder"));
    connect(headerButton_, &QAbstractButton::clicked, this, [this] { context_.model.storageMap().scanMap(); });
    header_ = new PageHeader(theme, shown("Large files"), QString{}, headerButton_, this);
    frame_ = new ScanPageFrame(theme, header_, this);
    column->addWidget(frame_);

    QWidget* forms = frame_->forms();
    list_ = new MapNodeList(
        context, [](AppModel& model) -> const auto& { return model.storageMap().largestFiles(); }, MapNodes::Form::largeFile,
        forms);
    frame_->addForm(list_);

    auto* mapHome = new StyledButton(theme, StyledButton::Style::primary, shown("Map home folder"));
    // Unlike the header button, this one passes the home folder explicitly, so it maps what its
    // title says.
    connect(mapHome, &QAbstractButton::clicked, this, [this] { context_.model.storageMap().scanMap(context_.model.home()); });
    mapFirst_ = new EmptyState(theme, "doc.badge.ellipsis", shown("Map a folder first"), shown(emptyMessage), mapHome,
                               forms);
    frame_->addForm(mapFirst_);
    noneOver_ = new EmptyState(theme, "doc.badge.ellipsis", shown("No files over 50 MB"), shown(emptyMessage), nullptr,
                               forms);
    frame_->addForm(noneOver_);
    // This has to come last: refresh() uses the header, its button, the frame, the list and both
    // empty states.
    refresh();
}

void LargeFilesPage::refresh() {
    // The model is read inside track() so that a change to the files, the summary or the scan
    // state runs refresh() again.
    observer_.track([&] {
        AppModel& model = context_.model;
        const auto& files = model.storageMap().largestFiles();
        const auto& summary = model.storageMap().mapSummary();
        const ScanState& state = model.storageMap().mapState();
        header_->setMeta(shown(largeFilesMeta(files, summary, model.home())));
        headerButton_->setText(shown(summary ? "Map again" : "Map home folder"));
        headerButton_->setEnabled(!state.isScanning());
        // The order matters: files win over a running scan, so a list already there stays up while
        // the folder is mapped again. Progress appears only with no files to show, and after that
        // the summary tells a map that found none from no map at all.
        if (!files.empty())
            frame_->showForm(list_);
        else if (state.isScanning())
            frame_->showProgress(shown(state.text()));
        else
            frame_->showForm(summary ? noneOver_ : mapFirst_);
    });
}

QString LargeFilesPage::meta() const { return header_->meta(); }

QWidget* LargeFilesPage::emptyState() const {
    // Compares the frame's current form with the two empty states; the list gives null.
    QWidget* current = frame_->shownForm();
    return current == mapFirst_ || current == noneOver_ ? current : nullptr;
}

}  // namespace kelvo::app
