#pragma once
// The cleanup batches of the last 30 days as the model last read them, each
// to be opened to its moved items and put back with one button. The page
// keeps only which batches are open; it never calls the engine.

#include <QWidget>

#include <set>
#include <string>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class HistoryList;
class ScanPageFrame;

class HistoryPage : public QWidget {
public:
    HistoryPage(AppContext& context, QWidget* parent = nullptr);

    // The batch ids shown open; empty whenever the page is made.
    const std::set<std::string>& expanded() const { return expanded_; }
    HistoryList* list() const { return list_; }
    // The empty state, when it is what the page shows now.
    QWidget* emptyState() const;

private:
    void refresh();

    AppContext& context_;
    std::set<std::string> expanded_;
    Observer observer_;
    ScanPageFrame* frame_;
    HistoryList* list_;
    QWidget* empty_;
};

}  // namespace kelvo::app
