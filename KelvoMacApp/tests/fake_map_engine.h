#pragma once
// The fake engine with a scripted storage map: a walk's outcome, a tree of
// nodes the map queries read, paths it refuses, and a gate that holds a walk
// until the test opens it.

#include <map>
#include <mutex>
#include <condition_variable>

#include "KelvoMacApp/tests/fake_engine.h"

namespace kelvo::app::testing {

class FakeMapEngine : public FakeEngine {
public:
    void holdWalks();
    void releaseWalks();

    std::vector<client::MapNode> mapChildren(std::uint32_t id) override;
    std::vector<client::MapNode> mapLargestFiles(std::uint32_t limit, std::uint64_t minBytes) override;
    std::optional<client::MapNode> mapNode(std::uint32_t id) override;
    std::optional<std::string> refusal(const std::string& path) override;
    client::EngineResult<client::MapSummary> scanStorage(const std::string& root,
                                                         std::shared_ptr<client::ScanObserver> observer) override;

    // The walk's answer; the tree is read by id (a node's parent links it).
    client::EngineResult<client::MapSummary> walk;
    std::vector<client::MapNode> nodes;
    std::map<std::string, std::string> refused;
    // (files, bytes) reports the walk sends before it answers.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> walkReports;

    std::vector<std::string> walkedRoots;
    std::atomic<int> childQueries{0};
    std::pair<std::uint32_t, std::uint64_t> largeFilesAsked{};

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool held_ = false;
};

client::MapSummary mapSummary(std::string root, std::uint64_t bytes, std::uint64_t files);
client::MapNode mapNode(std::uint32_t id, std::optional<std::uint32_t> parent, std::string path, std::uint64_t bytes,
                        client::MapNodeKind kind = client::MapNodeKind::folder, std::uint32_t childCount = 0);

}  // namespace kelvo::app::testing
