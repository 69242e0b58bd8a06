#pragma once
// One cleanup batch of the history page: the open/close chevron, the time and
// the detail line, the size and "Put back". Only the chevron reacts to
// clicks; "Put back" hands the batch as shown to the model's restore.

#include <QWidget>

#include <functional>

#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class ChevronButton;
class StyledButton;
class ThemedLabel;

class BatchRow : public QWidget {
public:
    // The row's height: its two lines or its button, padded 6 pt above and below.
    static int rowHeight();

    BatchRow(AppContext& context, client::HistoryBatch batch, bool open, std::function<void()> toggle,
             QWidget* parent = nullptr);

    ChevronButton* chevron() const { return chevron_; }
    ThemedLabel* date() const { return date_; }
    ThemedLabel* detail() const { return detail_; }
    StyledButton* putBack() const { return putBack_; }

private:
    AppContext& context_;
    client::HistoryBatch batch_;
    ChevronButton* chevron_;
    ThemedLabel* date_;
    ThemedLabel* detail_;
    StyledButton* putBack_;
};

}  // namespace kelvo::app
