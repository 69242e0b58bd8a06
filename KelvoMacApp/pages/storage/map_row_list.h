#pragma once
// A list of map nodes (the children of the folder browsed, the large files),
// one MapRow and hairline each, in a scroll area. Only the rows in view
// exist: they are made as they scroll in and dropped as they scroll out, so
// a folder of 100,000 files opens as fast as one of ten.

#include <QAbstractScrollArea>

#include <functional>
#include <map>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/pages/storage/map_row.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class Hairline;

class MapRowList : public QAbstractScrollArea {
public:
    // `nodes` reads the list from the model (inside the list's observer).
    using Nodes = std::function<const std::vector<client::MapNode>&(AppModel&)>;

    MapRowList(AppContext& context, Nodes nodes, MapRow::Form form, QWidget* parent = nullptr);

    // The rows made now, by position in the list.
    std::vector<MapRow*> rows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Built {
        MapRow* row;
        Hairline* line;
    };
    void reload();
    void placeRows();

    AppContext& context_;
    Nodes nodes_;
    MapRow::Form form_;
    int stride_;
    Observer observer_;
    std::map<std::size_t, Built> built_;
};

}  // namespace kelvo::app
