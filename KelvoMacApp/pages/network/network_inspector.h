#pragma once
// The inspector for one app of the network page: its traffic since it
// started, its signature (in the warning colour when it is worth a look),
// where it lives, its processes, its sockets at the last snapshot (the first
// 60) and "Reveal in Finder". It looks the entry up by id on every refresh
// and shows the placeholder once the app has left the snapshot; host names
// come only from what the store has already resolved. Its widgets are made
// once and take each entry's texts in place, so a refresh or another row
// changes texts rather than building the inspector again.

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/components/inspector_column.h"
#include "KelvoSecurity/app_network.h"

namespace kelvo::app {

class ConnectionList;
class PaintedWrappingText;
class StyledButton;
class ThemedLabel;

// Everything the inspector shows for one entry, as shown texts.
struct NetworkInspection {
    struct Connection {
        QString first;   // the host (its name when resolved), or "Listening on " + local
        QString second;  // "TCP · established · 1.2.3.4:443"
        bool operator==(const Connection&) const = default;
    };
    QString name;
    QString traffic;  // "↓ 1 KB · ↑ 2 KB since it started"
    std::optional<QString> signature;
    bool flagged = false;
    std::optional<QString> lookReason;  // why it is worth a look, when it is
    std::optional<QString> path;          // with "~" for the home folder
    std::optional<std::string> revealed;  // appPath, else executable
    QString processes;                    // "Process 97, 441, 812"
    std::optional<QString> noConnections;
    std::vector<Connection> connections;  // at most 60

    bool operator==(const NetworkInspection&) const = default;
};

inline constexpr std::size_t kInspectedConnections = 60;

NetworkInspection networkInspection(const security::AppNetwork& app,
                                    const std::map<std::string, std::string>& hostNames,
                                    const std::string& ownBundlePath, const std::string& home);

// The first entry of `apps` with `id`, if any (pointing into `apps`).
const security::AppNetwork* networkEntryWithId(const std::vector<security::AppNetwork>& apps,
                                                       const std::string& id);

class NetworkInspector : public InspectorColumn {
public:
    NetworkInspector(AppContext& context, QWidget* parent = nullptr);

private:
    // The widgets an entry's texts go into.
    struct Shown {
        PaintedWrappingText* name;
        ThemedLabel* traffic;
        ThemedLabel* signature;
        ThemedLabel* lookReason;
        PaintedWrappingText* path;
        ThemedLabel* processes;
        ThemedLabel* noConnections;
        ConnectionList* connections;
        StyledButton* reveal;
    };

    void refresh();
    void build();
    void showInspection(const NetworkInspection& inspection);
    void showMissing();

    AppContext& context_;
    Observer observer_;
    // What is shown: a refresh that shows the same changes nothing.
    std::optional<std::optional<NetworkInspection>> shown_;
    std::optional<Shown> widgets_;  // none while the placeholder shows
    std::string revealed_;
};

}  // namespace kelvo::app
