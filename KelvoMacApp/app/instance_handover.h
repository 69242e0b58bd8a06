#pragma once
// One app per person and data folder: a start while the app already runs
// hands over to the running one through a local socket in $XDG_RUNTIME_DIR
// and exits. The bridge starts the app with "--background" whenever it finds
// no live agent server, also while the app runs with agents off; such a
// start never raises the window, a plain one shows it.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace kelvo::app {

enum class StartKind { plain, background };

class InstanceHandover : public QObject {
public:
    // "--background" among the arguments makes a background start.
    static StartKind startKind(const QStringList& arguments);
    // The socket of the app on `dataDir`; none without $XDG_RUNTIME_DIR or a
    // data folder (the app then runs without handing over).
    static std::optional<QString> socketPath(const std::optional<std::string>& dataDir);
    // Tells a running app of this start; true when one took it over.
    static bool handOver(const QString& socketPath, StartKind start);

    // Listens for later starts: `show` runs for each plain one. A socket left
    // by an app that is gone is replaced. False when it can't listen (the app
    // runs on, without handovers).
    bool listen(const QString& socketPath, std::function<void()> show);

private:
    QLocalServer server_;
    std::function<void()> show_;
};

}  // namespace kelvo::app
