// The cleanup tools: a proposal for the person's review and its status, the
// history of batches and their put-back; and what several tools share, the
// refusal of protected locations and the map node object.

#include <QPointer>

#include <map>

#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/agents/tool_arguments.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/engine_names.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
using mcp::JSON;

JSON issues(const std::vector<client::PathIssue>& list) {
    JSON::Array array;
    for (const auto& issue : list)
        array.push_back(JSON::pairs({{"path", JSON(issue.path)}, {"reason", JSON(issue.reason)}}));
    return JSON(std::move(array));
}

// The pointer leads into the given list, so that list has to outlive its use; null when no batch
// has the id.
const client::HistoryBatch* findBatch(const std::vector<client::HistoryBatch>& batches, const std::string& id) {
    for (const auto& batch : batches)
        if (batch.batchId == id) return &batch;
    return nullptr;
}

constexpr const char* kNoBatch = "No batch with that id in the last 30 days.";
constexpr const char* kNoEngine = "Kelvo's engine isn't running";
}  // namespace

AgentTools::AgentTools(AppModel& model, AgentsStore& agents) : model_(model), agents_(agents) {}

// Gives the size twice, as a plain number for sums and as text for reading, and the age against
// the model's clock. Only the presence of a refusal counts here; its wording does not reach the
// agent.
JSON AgentTools::node(const client::MapNode& node, const std::optional<std::string>& refusal) const {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(model_.clock().now().time_since_epoch()).count();
    return JSON::pairs({{"path", JSON(node.path)},
                        {"name", JSON(node.name)},
                        {"bytes", JSON::fromInteger(node.bytes)},
                        {"size", JSON(format::bytes(node.bytes))},
                        {"files", JSON::fromInteger(node.files)},
                        {"kind", JSON(kindName(node.kind))},
                        {"modified", JSON(format::age(node.mtime, now))},
                        {"can_trash", JSON(!refusal.has_value())}});
}

// Returns quietly when access is granted or there is no engine to ask, and otherwise throws for
// the first listed location that holds the path. The path is taken by value because the coroutine
// suspends while the list is fetched.
QCoro::Task<> AgentTools::refuseIfLocked(std::string path) {
    if (model_.fullDiskAccess() == FullDiskAccessStatus::granted || !model_.hasEngine()) co_return;
    std::vector<std::string> locations = co_await model_.storageMap().lockedLocations();
    for (const std::string& location : locations) {
        // The character after the prefix has to be a slash: a location "/Library/Mail" covers
        // "/Library/Mail/V10" but not "/Library/Mailbox". The length is tested before that
        // character is read.
        bool inside = path == location || (path.starts_with(location) && path.size() > location.size() &&
                                           path[location.size()] == '/');
        if (inside)
            throw mcp::ToolError{format::path(location, model_.home()) +
                                 " is protected by macOS. Ask the person to turn on Full Disk Access for Kelvo "
                                 "(Kelvo › Overview › Open Settings), then try again."};
    }
}

// Compares the registrar's number for "categories" with the one at the last build and rebuilds
// when they differ. The returned reference is to the member, so its contents change with a later
// rebuild and it should not be kept across a wait.
const std::unordered_map<std::string, AgentTools::IndexedItem>& AgentTools::junkIndex() {
    int scan = model_.registrar().notifications("categories");
    if (scan != indexedScan_) {
        junkIndex_.clear();
        // try_emplace leaves an existing entry alone, so a path in two categories keeps the bytes
        // and id of the earlier one.
        for (const auto& category : model_.cleanup().categories())
            for (const auto& item : category.items)
                junkIndex_.try_emplace(item.path, IndexedItem{item.bytes, category.id});
        indexedScan_ = scan;
    }
    return junkIndex_;
}

// Collects the paths first and the categories second, has the runner make a plan of them, and
// queues it for the person. Queueing comes last, so a locked path, an unknown category or an
// advice-only one fails the whole call with nothing proposed.
QCoro::Task<JSON> AgentTools::toolPropose(JSON arguments, std::string client) {
    if (!model_.hasEngine()) throw mcp::ToolError{kNoEngine};
    QPointer<AppModel> self(&model_);
    // Keyed by path, so a path given twice, or both alone and through a category, makes one entry;
    // the plan's list comes out in path order.
    std::map<std::string, client::PlanEntry> entries;
    for (const std::string& given : stringElements(arguments["paths"])) {
        std::string path = agentPath(given, model_.home());
        co_await refuseIfLocked(path);
        if (!self) co_return JSON();
        // Asked for again in each round, after the wait, since a new scan may have changed the
        // categories meanwhile; it is used up before the next wait.
        const auto& index = junkIndex();
        if (auto found = index.find(path); found != index.end()) {
            entries[path] = client::PlanEntry{path, found->second.bytes, found->second.category};
            continue;
        }
        // A path outside the junk scan is measured here. With no measurement it goes in as 0
        // bytes, and it carries no category.
        std::optional<std::uint64_t> size = co_await model_.storageMap().measure(path);
        if (!self) co_return JSON();
        entries[path] = client::PlanEntry{path, size.value_or(0), std::nullopt};
    }
    for (const std::string& id : stringElements(arguments["category_ids"])) {
        std::optional<client::JunkCategory> category = model_.cleanup().category(id);
        if (!category) throw mcp::ToolError{"No category " + id + ". Run scan_junk first."};
        if (category->action == client::CategoryAction::adviceOnly)
            throw mcp::ToolError{category->name + " is advice only; Kelvo doesn't move it."};
        // Only the items selected in the scan go in. They replace an entry made from paths above,
        // and a category with nothing selected adds none, which may leave the map empty for the
        // check below.
        for (const auto& item : category->items)
            if (item.selected) entries[item.path] = client::PlanEntry{item.path, item.bytes, category->id};
    }
    if (entries.empty()) throw mcp::ToolError{"Pass paths or category_ids."};

    std::vector<client::PlanEntry> list;
    list.reserve(entries.size());
    for (auto& [path, entry] : entries) list.push_back(std::move(entry));
    // The plan may hold fewer items than the list: entries turned down come back in plan.rejected
    // with a reason and are sent to the agent as refused.
    std::optional<client::CleanupPlan> made = co_await model_.runner().makeAgentPlan(std::move(list), client);
    if (!self) co_return JSON();
    if (!made) throw mcp::ToolError{kNoEngine};
    const client::CleanupPlan plan = std::move(*made);
    std::optional<std::string> reason = reasonArgument(arguments["reason"]);

    // Queued, shown and announced without a wait in between: no other call
    // can see the proposal neither queued nor under review.
    const bool queued = !plan.items.empty();
    if (queued) {
        model_.runner().queueProposal(AgentProposal{.plan = plan, .client = client, .reason = reason});
        model_.runner().showNextProposal();
        agents_.requestAttention();
    }
    model_.runner().logAgent(client, "Proposed a cleanup",
                             format::count(std::int64_t(plan.items.size()), "item", "items") + " · " +
                                 format::upTo(plan.bytes));
    co_return JSON::pairs({{"plan_id", JSON(plan.id)},
                           {"status", JSON(queued ? "waiting_for_review" : "nothing_to_review")},
                           {"items", JSON::fromInteger(plan.items.size())},
                           {"size", JSON(format::upTo(plan.bytes))},
                           {"refused", issues(plan.rejected)},
                           {"note", JSON("Nothing has moved. The person reviews this plan in Kelvo and decides. "
                                         "Check with read_plan.")}});
}

// Answers from the statuses the runner keeps, without waiting, which is why the reference into
// that map can be held to the end. The client goes unused: reading a plan leaves no line in the
// log.
QCoro::Task<JSON> AgentTools::toolReadPlan(JSON arguments, std::string) {
    const JSON* idValue = arguments["plan_id"];
    const std::string* id = idValue ? idValue->string() : nullptr;
    const auto& statuses = model_.runner().agentPlanStatus();
    auto status = id ? statuses.find(*id) : statuses.end();
    if (status == statuses.end()) throw mcp::ToolError{"No plan with that id from this session of Kelvo."};
    const AgentPlanStatus& found = status->second;
    // Each kind returns its own reply, so the throw after the switch is reached only by a value
    // outside these four.
    switch (found.kind) {
        case AgentPlanStatus::Kind::waiting:
            co_return JSON::pairs({{"plan_id", JSON(*id)}, {"status", "waiting_for_review"}});
        case AgentPlanStatus::Kind::moved: {
            const client::TrashReport& report = *found.report;
            co_return JSON::pairs({{"plan_id", JSON(*id)},
                                   {"status", "moved_to_trash"},
                                   {"batch_id", JSON(report.batchId)},
                                   {"moved", JSON::fromInteger(report.moved)},
                                   {"freed_up_to", JSON(format::upTo(report.bytesMoved))},
                                   {"skipped", issues(report.skipped)}});
        }
        case AgentPlanStatus::Kind::failed:
            co_return JSON::pairs({{"plan_id", JSON(*id)}, {"status", "failed"}, {"error", JSON(found.error.value_or(""))}});
        case AgentPlanStatus::Kind::declined:
            co_return JSON::pairs({{"plan_id", JSON(*id)},
                                   {"status", "declined"},
                                   {"note", "The person declined this plan. Don't propose it again unasked."}});
    }
    throw mcp::ToolError{"No plan with that id from this session of Kelvo."};
}

QCoro::Task<JSON> AgentTools::toolHistory(std::string client) {
    QPointer<AppModel> self(&model_);
    // Read for the agent only: the History page keeps what it shows.
    std::vector<client::HistoryBatch> batches = co_await model_.runner().readHistory();
    if (!self) co_return JSON();
    model_.runner().logAgent(client, "Read history", "");
    JSON::Array list;
    for (const auto& batch : batches)
        list.push_back(JSON::pairs({{"batch_id", JSON(batch.batchId)},
                                    {"at", JSON(isoTime(batch.at))},
                                    {"source", JSON(batch.source)},
                                    {"items", JSON::fromInteger(batch.moved.size())},
                                    {"size", JSON(format::bytes(batch.bytes))},
                                    {"can_put_back", JSON::fromInteger(batch.restorable)}}));
    co_return JSON::pairs({{"batches", JSON(std::move(list))}});
}

// Reads the history before and after the restore, as no result is taken from the restore itself.
// The first read finds the batch, the second tells how much of it is left.
QCoro::Task<JSON> AgentTools::toolRestore(JSON arguments, std::string client) {
    const JSON* idValue = arguments["batch_id"];
    const std::string* given = idValue ? idValue->string() : nullptr;
    if (!given) throw mcp::ToolError{kNoBatch};
    std::string id = *given;
    QPointer<AppModel> self(&model_);
    std::vector<client::HistoryBatch> before = co_await model_.runner().readHistory();
    if (!self) co_return JSON();
    const client::HistoryBatch* batch = findBatch(before, id);
    if (!batch) throw mcp::ToolError{kNoBatch};
    client::HistoryBatch found = *batch;
    // Written before the restore runs, so the number is what could be put back at that point, not
    // what was.
    model_.runner().logAgent(client, "Put back", format::count(std::int64_t(found.restorable), "item", "items"));
    co_await model_.runner().restore(found);
    if (!self) co_return JSON();
    std::vector<client::HistoryBatch> after = co_await model_.runner().readHistory();
    if (!self) co_return JSON();
    // If 2 of 5 items stay behind, the reply says 2; a batch gone from the second read counts as
    // 0.
    const client::HistoryBatch* still = findBatch(after, id);
    co_return JSON::pairs({{"batch_id", JSON(id)},
                           {"still_in_trash", JSON::fromInteger(still ? still->restorable : std::uint64_t(0))}});
}

}  // namespace kelvo::app
