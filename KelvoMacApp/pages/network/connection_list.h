#pragma once
// The inspector's sockets: one entry of two lines each (the host or the
// listening address; the protocol, state and remote address), each line on
// one line, cut in the middle when too long. One painted list rather than a
// label per line, so that 60 sockets cost one widget; it is as tall as its
// entries (the inspector scrolls) and screen readers read each entry's first
// line as its name and the second as its description.

#include <QListView>
#include <QString>

#include <utility>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

class QStandardItemModel;

namespace kelvo::app {

class ConnectionList : public QListView {
public:
    // `lines`: each entry's first and second line.
    ConnectionList(const ThemeStore& theme, const std::vector<std::pair<QString, QString>>& lines,
                   QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height of one entry with the gap below it.
    static int entryHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStandardItemModel* entries_;
    Observer observer_;
};

}  // namespace kelvo::app
