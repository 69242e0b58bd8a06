#pragma once
// The storage map: a walk of one folder tree, then browsing it folder by
// folder, and the largest files of the walk. Each node shown comes with the
// engine's refusal, asked once off the main thread with the node itself, so
// rows and the inspector never ask the engine. Node ids name nodes of the
// engine's current tree only.

#include <QFuture>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/path_notice.h"
#include "KelvoMacApp/model/scan_state.h"
#include "engine-interface/KelvoEngine/kelvo_engine_protocol.h"

namespace kelvo::app {

class AppModel;

// What one engine visit answers: a folder's children (or a whole walk's
// root, children and largest files) with the refusals of every node.
struct MapAnswer {
    client::EngineResult<client::MapSummary> summary = client::MapSummary{};
    std::optional<client::MapNode> root;
    std::vector<client::MapNode> children;
    std::vector<client::MapNode> largestFiles;
    std::map<std::string, std::string> refusals;
    // The folders open after the walk, root first; empty when only the root
    // was read.
    std::vector<client::MapNode> stack;
};

class StorageMapStore {
public:
    StorageMapStore(AppModel& model, ObservationRegistrar& registrar, std::string home);

    // Getters record the read for the current observer.
    const ScanState& mapState() const { return mapState_.get(); }
    const std::optional<client::MapSummary>& mapSummary() const { return mapSummary_.get(); }
    const std::vector<client::MapNode>& mapStack() const { return mapStack_.get(); }
    const std::vector<client::MapNode>& mapChildren() const { return mapChildren_.get(); }
    const std::vector<client::MapNode>& largestFiles() const { return largestFiles_.get(); }
    const std::string& mapRoot() const { return mapRoot_.get(); }
    // The engine's refusal of a node shown now; absent when it may move.
    std::optional<std::string> refusal(const std::string& path) const;
    // A node of the current tree that is shown now (crumbs, children, large
    // files), by id.
    std::optional<client::MapNode> node(std::uint32_t id) const;

    // Walks `root` (or the last root) unless a walk is running. Answers the
    // failure's text (also shown as the error) when this walk failed.
    QCoro::Task<std::optional<std::string>> scanMap(std::optional<std::string> root = std::nullopt);
    // Goes down into a folder with children.
    QCoro::Task<> open(client::MapNode node);
    // Returns to crumb `index`; the last crumb reloads its children.
    QCoro::Task<> goUp(std::size_t index);
    // Ticks or unticks a node in the plan basket; a refused node never ticks.
    void togglePlan(const client::MapNode& node);
    // Moved nodes leave the lists. When paths came back, a map whose root
    // holds any of them is walked again, and the folders open before stay
    // open where they still are; during a walk, once it ends.
    void hear(const PathNotice& notice);
    // Stops a running walk at once (quitting).
    void cancelScan();

private:
    void rescanAfterPutBack(const std::vector<std::string>& restored);
    void dropMoved(const std::unordered_set<std::string>& moved);
    // Walks the root; then opens the folders at `reopen` (paths below the
    // root, outermost first) as far as they are still there.
    QCoro::Task<std::optional<std::string>> walk(std::vector<std::string> reopen);
    QFuture<MapAnswer> runMapScan(std::string root, bool access, std::vector<std::string> reopen);
    void applyMapScan(MapAnswer answer);
    // Reads the children of `stack.back()` and shows them with `stack`.
    QCoro::Task<> browse(std::vector<client::MapNode> stack);

    AppModel& model_;
    Tracked<ScanState> mapState_;
    Tracked<std::optional<client::MapSummary>> mapSummary_;
    Tracked<std::vector<client::MapNode>> mapStack_;
    Tracked<std::vector<client::MapNode>> mapChildren_;
    Tracked<std::vector<client::MapNode>> largestFiles_;
    Tracked<std::string> mapRoot_;
    Tracked<std::map<std::string, std::string>> refusals_;
    // A browse answer older than the last browse or walk is dropped.
    std::uint64_t browsing_ = 0;
    // Paths put back while a walk ran.
    std::vector<std::string> putBackDuringWalk_;
};

}  // namespace kelvo::app
