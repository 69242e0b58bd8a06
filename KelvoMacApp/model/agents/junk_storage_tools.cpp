// The junk and storage tools: status, junk scan, a category's items, a
// folder's map and the largest files of the last walk.

#include <QPointer>

#include <filesystem>

#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/agents/tool_arguments.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/engine_names.h"
#include "KelvoMacApp/model/safety_text.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
using mcp::JSON;

// An empty vector becomes an empty JSON array, not null, so a caller can tell "nothing was
// skipped" from "not known".
JSON strings(const std::vector<std::string>& values) {
    JSON::Array array;
    for (const auto& value : values) array.emplace_back(value);
    return JSON(std::move(array));
}

// The time comes from the model's clock, so item ages follow the same clock as the rest of the
// model. The cast drops the fraction: 12.9 seconds count as 12.
std::int64_t nowSeconds(const AppModel& model) {
    return std::chrono::duration_cast<std::chrono::seconds>(model.clock().now().time_since_epoch()).count();
}
}  // namespace

// Each amount goes out twice, as a raw number to compute with and as text to show. Here
// selected_by_default is a formatted size, while toolListItems uses the same key for a boolean on
// each item. An action other than moveToTrash is reported as advice_only.
JSON AgentTools::category(const client::JunkCategory& category) const {
    return JSON::pairs({{"id", JSON(category.id)},
                        {"name", JSON(category.name)},
                        {"group", JSON(groupName(category.group))},
                        {"bytes", JSON::fromInteger(category.bytes)},
                        {"size", JSON(format::bytes(category.bytes))},
                        {"items", JSON::fromInteger(category.items.size())},
                        {"selected_by_default", JSON(format::bytes(category.selectedBytes))},
                        {"if_removed", JSON(safetyText(category.safety).label)},
                        {"explain", JSON(category.explain)},
                        {"action", JSON(category.action == client::CategoryAction::moveToTrash ? "can_propose"
                                                                                              : "advice_only")}});
}

// Reads what the stores hold at this moment and starts no scan or walk of its own. The disk and
// last_map keys are left out entirely when the model has no value for them, so a caller has to
// test for the key and not for null.
JSON AgentTools::statusReply() const {
    const CleanupStore& cleanup = model_.cleanup();
    JSON::Object reply;
    reply["full_disk_access"] = JSON(model_.fullDiskAccess() == FullDiskAccessStatus::granted);
    // Scanning is tested first, so a rescan reads "scanning" even while the categories of an
    // earlier scan are still held. "done" needs at least one category in the store.
    reply["junk_scan"] = JSON(cleanup.cleanupState().isScanning() ? "scanning"
                              : cleanup.categories().empty()     ? "not run"
                                                                 : "done");
    reply["reclaimable_bytes"] = JSON::fromInteger(cleanup.reclaimable());
    reply["reclaimable"] = JSON(format::upTo(cleanup.reclaimable()));
    reply["in_plan"] = JSON::fromInteger(model_.basket().selection().size());
    reply["skipped_without_full_disk_access"] = strings(cleanup.needsAccess());
    reply["proposals_waiting"] = JSON::fromInteger(model_.runner().waitingProposals());
    if (const auto& disk = model_.disk()) {
        // The comparison has to come before the subtraction because the result is unsigned. With
        // 50 GB available and 70 GB available for important use, 20 GB is purgeable; with the two
        // figures swapped the answer is 0 and not a wrapped, enormous number.
        std::uint64_t purgeable = disk->availableForImportant > disk->available
                                      ? disk->availableForImportant - disk->available
                                      : 0;
        // A null local_snapshots means the count isn't held yet, which is different from a count
        // of 0.
        reply["disk"] = JSON::pairs({{"total", JSON(format::bytes(disk->total))},
                                     {"free", JSON(format::bytes(disk->available))},
                                     {"free_bytes", JSON::fromInteger(disk->available)},
                                     {"purgeable", JSON(format::bytes(purgeable))},
                                     {"local_snapshots", disk->localSnapshots ? JSON::fromInteger(*disk->localSnapshots)
                                                                              : JSON()}});
    }
    // This is the summary toolLargeFiles insists on, so a reply with last_map tells an agent that
    // a walk is there to list from.
    if (const auto& summary = model_.storageMap().mapSummary())
        reply["last_map"] = JSON::pairs({{"root", JSON(summary->root)},
                                         {"bytes", JSON::fromInteger(summary->bytes)},
                                         {"files", JSON::fromInteger(summary->files)}});
    return JSON(std::move(reply));
}

// No co_await stands between the refresh and the reply, so both happen in one turn and the model
// needs no QPointer check here.
QCoro::Task<JSON> AgentTools::toolStatus(std::string client) {
    // The snapshot count comes back later: this reply carries null for it.
    model_.refreshSystem();
    model_.runner().logAgent(client, "Read status", "");
    co_return statusReply();
}

// Runs a new scan on each call, even when categories are already held; toolListItems is the one
// that reuses them. The arguments are taken by value so that they live in the coroutine's frame
// while the scan is awaited.
QCoro::Task<JSON> AgentTools::toolScanJunk(JSON arguments, std::string client) {
    CleanupStore& cleanup = model_.cleanup();
    // Only a real boolean that differs from the current setting changes it; a missing key or
    // another type leaves it alone. The change must come before the scan and the log line, which
    // reads the setting back, and nothing here restores the old value afterwards.
    if (const JSON* include = arguments["include_projects"])
        if (std::optional<bool> on = include->boolean(); on && *on != cleanup.includeProjects())
            cleanup.setIncludeProjects(*on);
    model_.runner().logAgent(client, "Scan for junk", cleanup.includeProjects() ? "Including project folders" : "");
    // The model can be destroyed while this coroutine is suspended, and `cleanup` is a reference
    // into it. The QPointer turns null in that case, so it is checked after the co_await and
    // before anything of the model is touched again.
    QPointer<AppModel> self(&model_);
    co_await cleanup.scanCleanup();
    if (!self) co_return JSON();
    JSON::Array categories;
    for (const auto& found : cleanup.categories()) categories.push_back(category(found));
    co_return JSON::pairs({{"total", JSON(format::upTo(cleanup.reclaimable()))},
                           {"categories", JSON(std::move(categories))},
                           {"skipped_without_full_disk_access", strings(cleanup.needsAccess())}});
}

// Lists from the categories already held and scans only when there are none, so the items can be
// as old as the last scan.
QCoro::Task<JSON> AgentTools::toolListItems(JSON arguments, std::string client) {
    const JSON* idValue = arguments["category_id"];
    // A missing key and a value that isn't a string both end as a null pointer here, and so get
    // the same error.
    const std::string* id = idValue ? idValue->string() : nullptr;
    if (!id) throw mcp::ToolError{"category_id is required"};
    std::string wanted = *id;
    QPointer<AppModel> self(&model_);
    if (model_.cleanup().categories().empty()) {
        co_await model_.cleanup().scanCleanup();
        if (!self) co_return JSON();
    }
    // Looked up only after the possible scan, and held by value, so the loop below reads its own
    // copy of the items whatever the store does.
    std::optional<client::JunkCategory> found = model_.cleanup().category(wanted);
    if (!found) throw mcp::ToolError{"No category " + wanted + ". Run scan_junk and use one of its ids."};
    std::uint32_t limit = countArgument(arguments["limit"], 50, 500);
    model_.runner().logAgent(client, "Listed items", found->name);
    const std::int64_t now = nowSeconds(model_);
    JSON::Array items;
    // Keeps the store's order and stops at whichever bound comes first. With 120 items and a limit
    // of 50, the first 50 are listed while total_items still says 120, which tells the caller that
    // the list was cut.
    for (std::size_t i = 0; i < found->items.size() && i < limit; ++i) {
        const client::JunkItem& item = found->items[i];
        items.push_back(JSON::pairs({{"path", JSON(item.path)},
                                     {"name", JSON(item.name)},
                                     {"bytes", JSON::fromInteger(item.bytes)},
                                     {"size", JSON(format::bytes(item.bytes))},
                                     {"modified", JSON(format::age(item.newestMtime, now))},
                                     {"if_removed", JSON(safetyText(item.safety).label)},
                                     {"selected_by_default", JSON(item.selected)},
                                     {"note", item.note ? JSON(*item.note) : JSON()}}));
    }
    // For the category, if_removed carries the longer help text; for each item above it carries
    // the short label.
    co_return JSON::pairs({{"category", JSON(found->name)},
                           {"explain", JSON(found->explain)},
                           {"if_removed", JSON(safetyText(found->safety).help)},
                           {"total_items", JSON::fromInteger(found->items.size())},
                           {"items", JSON(std::move(items))}});
}

QCoro::Task<JSON> AgentTools::toolMap(JSON arguments, std::string client) {
    const JSON* pathValue = arguments["path"];
    const std::string* given = pathValue ? pathValue->string() : nullptr;
    // Without a path, or with one that isn't a string, the home folder is mapped.
    std::string path = agentPath(given ? *given : std::string("~"), model_.home());
    std::error_code ignored;
    // The overload with an error code doesn't throw when the path can't be examined: it returns
    // false, so a missing or unreachable path gets the same ToolError as a plain file.
    if (!std::filesystem::is_directory(path, ignored)) throw mcp::ToolError{path + " is not a folder"};
    model_.refreshSystem();
    QPointer<AppModel> self(&model_);
    // Awaited before the log entry and the walk, so an exception from it leaves neither behind.
    co_await refuseIfLocked(path);
    if (!self) co_return JSON();
    std::uint32_t top = countArgument(arguments["top"], 25, 200);
    model_.runner().logAgent(client, "Mapped", format::path(path, model_.home()));

    StorageMapStore& map = model_.storageMap();
    // A walk already running is not waited for: the reply is what the model
    // holds when this call's turn comes back.
    const bool walkRunning = map.mapState().isScanning();
    // walkRunning has to be read before this call, which can change the map's state. Afterwards it
    // would no longer tell whether the walk was this call's own.
    std::optional<std::string> failure = co_await map.scanMap(path);
    if (!self) co_return JSON();
    // This call's own walk failed: an older walk of the same folder is not
    // what was asked for.
    if (!walkRunning && failure) throw mcp::ToolError{*failure};
    const auto& summary = map.mapSummary();
    // Guards against answering with another folder's map. If a walk of /B was running when /A was
    // asked for, the summary can name /B as its root, and the call fails instead of passing it off
    // as /A.
    if (!summary || summary->root != path) {
        if (const auto& message = model_.errorMessage()) throw mcp::ToolError{*message};
        throw mcp::ToolError{"Couldn't map " + path};
    }
    JSON::Array items;
    const auto& children = map.mapChildren();
    // Only the list is cut to `top`; the total and the file count in the reply cover the whole
    // walk.
    for (std::size_t i = 0; i < children.size() && i < top; ++i)
        items.push_back(node(children[i], map.refusal(children[i].path)));
    // The cast comes before the division so the fraction survives: 1500 ms is reported as 1.5
    // seconds.
    co_return JSON::pairs({{"root", JSON(summary->root)},
                           {"total", JSON(format::upTo(summary->bytes))},
                           {"files", JSON::fromInteger(summary->files)},
                           {"seconds", JSON(static_cast<double>(summary->elapsedMs) / 1000.0)},
                           {"in_icloud_only", JSON::fromInteger(summary->cloudPlaceholders)},
                           {"unreadable_folders", JSON::fromInteger(summary->unreadableFolders)},
                           {"items", JSON(std::move(items))}});
}

QCoro::Task<JSON> AgentTools::toolLargeFiles(JSON arguments, std::string client) {
    // Both are needed: a summary alone is not enough when the model has no engine to search with.
    if (!model_.storageMap().mapSummary() || !model_.hasEngine())
        throw mcp::ToolError{"Map a folder first with map_folder."};
    std::uint64_t minBytes = minimumBytes(arguments["min_mb"]);
    std::uint32_t limit = countArgument(arguments["limit"], 50, 200);
    QPointer<AppModel> self(&model_);
    LargeFileList found = co_await model_.storageMap().findLargeFiles(limit, minBytes);
    if (!self) co_return JSON();
    // Logged after the search, unlike in the other tools of this file, because the entry contains
    // the number of files found.
    model_.runner().logAgent(client, "Listed large files",
                             std::to_string(found.nodes.size()) + " over " + format::bytes(minBytes));
    JSON::Array files;
    // Nodes and refusals are parallel lists: entry i of one belongs to entry i of the other, so
    // they must have equal length and order.
    for (std::size_t i = 0; i < found.nodes.size(); ++i) files.push_back(node(found.nodes[i], found.refusals[i]));
    // Read again after the co_await, since the summary checked at the start may have gone by now;
    // the root is then an empty string.
    const auto& summary = model_.storageMap().mapSummary();
    co_return JSON::pairs({{"root", summary ? JSON(summary->root) : JSON("")}, {"files", JSON(std::move(files))}});
}

}  // namespace kelvo::app
