#pragma once
// The handlers of the agent tools on the model: each reads its arguments,
// runs the same store verbs the pages use, writes its line in the agent
// activity log and replies with a JSON object, or fails with mcp::ToolError
// carrying one sentence for the agent. They run on the GUI thread as tasks
// and reach the engine only through the stores' verbs.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelvoMCP/json.h"
#include "engine-interface/KelvoEngine/junk_records.h"
#include "engine-interface/KelvoEngine/map_records.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class AppModel;
class AgentsStore;

class AgentTools {
public:
    AgentTools(AppModel& model, AgentsStore& agents);

    QCoro::Task<mcp::JSON> toolStatus(std::string client);
    QCoro::Task<mcp::JSON> toolScanJunk(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolListItems(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolMap(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolLargeFiles(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolPropose(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolReadPlan(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolHistory(std::string client);
    QCoro::Task<mcp::JSON> toolRestore(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolSecurity(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolMalwareScan(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolNetwork(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolScanPhotos(std::string client);
    QCoro::Task<mcp::JSON> toolProposePhotos(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolListApps(mcp::JSON arguments, std::string client);
    QCoro::Task<mcp::JSON> toolProposeUninstall(mcp::JSON arguments, std::string client);

    // Fails with the protected location's sentence when `path` lies in a
    // location that needs Full Disk Access while the probe says it is not
    // granted; the engine's list is read on the pool.
    QCoro::Task<> refuseIfLocked(std::string path);
    // The eight-key object of a map node; `refusal` is the engine's answer
    // for its path (absent: it may move).
    mcp::JSON node(const client::MapNode& node, const std::optional<std::string>& refusal) const;

private:
    // The junk items of the current scan by path, the first one winning,
    // made again only when the categories have changed.
    struct IndexedItem {
        std::uint64_t bytes;
        std::string category;
    };
    const std::unordered_map<std::string, IndexedItem>& junkIndex();

    mcp::JSON statusReply() const;
    mcp::JSON category(const client::JunkCategory& category) const;

    AppModel& model_;
    AgentsStore& agents_;
    std::unordered_map<std::string, IndexedItem> junkIndex_;
    int indexedScan_ = -1;
};

}  // namespace kelvo::app
