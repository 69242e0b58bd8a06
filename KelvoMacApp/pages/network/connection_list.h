#pragma once
// The inspector's sockets: one entry of two lines each (the host or the
// listening address; the protocol, state and remote address), each line on
// one line, cut in the middle when too long. One painted list rather than a
// label per line, so that 60 sockets cost one widget; it is as tall as its
// entries (the inspector scrolls) and screen readers read each entry's first
// line as its name and the second as its description. Each line is cut once
// per width, not on every paint, and new lines are followed entry by entry,
// keyed by their first line.

#include <QListView>
#include <QString>

#include <utility>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class ConnectionEntries;

class ConnectionList : public QListView {
public:
    using Lines = std::vector<std::pair<QString, QString>>;
    // `lines`: each entry's first and second line.
    ConnectionList(const ThemeStore& theme, const Lines& lines, QWidget* parent = nullptr);

    // Other lines: only the entries that came, went, moved or changed change;
    // as tall as the new count.
    void setLines(const Lines& lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height of one entry with the gap below it.
    static int entryHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConnectionEntries* entries_;
    Observer observer_;
};

}  // namespace kelvo::app
