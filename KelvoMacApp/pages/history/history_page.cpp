/*
 * Puts the header, the batch list and the empty state into one frame and shows the form that fits
 * the model's history. Both forms are built once and kept; `refresh` only switches between them,
 * at the start and when the observed history changes. The list follows the history through an
 * observer of its own and writes the open batches into this page's set.
 */
#include "KelvoMacApp/pages/history/history_page.h"

#include <QVBoxLayout>

#include "KelvoMacApp/pages/history/history_list.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

HistoryPage::HistoryPage(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    frame_ = new ScanPageFrame(theme,
                               new PageHeader(theme, shown("History"),
                                              shown("Everything Kelvo moved to the Trash in the last 30 days. Kelvo "
                                                    "never empties the Trash, so you can put things back until you do."),
                                              nullptr, this),
                               this);
    column->addWidget(frame_);
    // The list works on the page's own set, so `expanded()` is current without asking the list.
    list_ = new HistoryList(context, expanded_, frame_->forms());
    frame_->addForm(list_);
    empty_ = new EmptyState(theme, "clock.arrow.circlepath", shown("Nothing moved yet"),
                            shown("When you clean, each batch shows up here with a way to put it back."), nullptr,
                            frame_->forms());
    frame_->addForm(empty_);
    // Must follow both `addForm` calls, as it shows one of the two forms.
    refresh();
}

void HistoryPage::refresh() {
    // The history is read inside `track`, so that a later change of it runs `refresh` again.
    observer_.track([&] { frame_->showForm(context_.model.runner().history().empty() ? empty_ : list_); });
}

QWidget* HistoryPage::emptyState() const { return frame_->shownForm() == empty_ ? empty_ : nullptr; }

}  // namespace kelvo::app
