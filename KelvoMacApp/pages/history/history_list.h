#pragma once
// The batches of the history, newest first as the model holds them: a batch
// row, an entry row per moved item while the batch is open, and a hairline
// after each batch. Only the rows in view exist, so a batch of thousands of
// items opens without building them all.

#include <QAbstractScrollArea>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class HistoryList : public QAbstractScrollArea {
public:
    // `expanded` is the page's set of open batch ids; the list changes it
    // when a chevron is pressed.
    HistoryList(AppContext& context, std::set<std::string>& expanded, QWidget* parent = nullptr);

    // The rows made now, top to bottom (batch and entry rows, no hairlines).
    std::vector<QWidget*> rows() const;

private:
    enum class Kind { batch, entry, line };
    struct Item {
        Kind kind;
        std::size_t batch;
        std::size_t entry;
        int top;
        int height;
    };

    void reload();
    void rebuild();
    void toggle(const std::string& batchId);
    void placeRows();
    QWidget* make(const Item& item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    AppContext& context_;
    std::set<std::string>& expanded_;
    Observer observer_;
    std::vector<Item> items_;
    int total_ = 0;
    std::map<std::size_t, QWidget*> built_;
};

}  // namespace kelvo::app
