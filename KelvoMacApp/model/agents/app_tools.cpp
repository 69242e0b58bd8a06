// The app tools: the installed apps with their sizes, last use and
// leftovers, what removed apps left behind, and a proposal to uninstall one
// app for the person's review. Nothing here moves a file.

#include <QPointer>

#include <algorithm>

#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/agents/tool_arguments.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacCore/format.h"
#include "KelvoMacCore/localized_order.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app {

namespace {
using mcp::JSON;

// Caps only the list in the reply; the count and the total size still cover the rest.
constexpr std::size_t kOrphansListed = 50;
constexpr std::size_t kReasonLength = 300;
constexpr const char* kPassApp = "Pass app (a name or path).";

// A path with no size yet counts as 0, so such an app sorts after the sized ones and adds nothing
// to a total.
std::uint64_t sizeOf(const std::map<std::string, std::uint64_t>& sizes, const std::string& path) {
    auto found = sizes.find(path);
    return found == sizes.end() ? 0 : found->second;
}

std::int64_t wholeSeconds(std::chrono::system_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

// Tab to carriage return are the codes 9 to 13. An empty text is blank too, since all_of holds for
// no characters.
bool isBlank(const std::string& text) {
    return std::ranges::all_of(text, [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The first entry whose path is `wanted` or whose name equals it in any
// letter case; else the first whose name contains it in any letter case.
const AppEntry* findApp(const std::vector<AppEntry>& apps, const std::string& wanted) {
    // Two passes, so a full match later in the list beats a partial one earlier: with "Notes Plus"
    // before "Notes", the wanted "notes" finds the second. The path is compared as given, letter
    // case included.
    const std::string folded = maccore::lowercased(wanted);
    for (const AppEntry& entry : apps)
        if (entry.app.path == wanted || maccore::lowercased(entry.app.name) == folded) return &entry;
    for (const AppEntry& entry : apps)
        if (maccore::lowercased(entry.app.name).find(folded) != std::string::npos) return &entry;
    return nullptr;
}

// A copy in the order `sort` names: "last_opened", "name", else size; stable.
std::vector<AppEntry> sortedApps(std::vector<AppEntry> apps, const JSON* sort,
                                 const std::map<std::string, std::uint64_t>& sizes) {
    // A missing, non-string or unknown sort value falls through to the size order instead of
    // failing the call.
    const std::string* by = sort ? sort->string() : nullptr;
    if (by && *by == "last_opened") {
        // No date counts as the earliest of all.
        std::ranges::stable_sort(apps, [](const AppEntry& a, const AppEntry& b) {
            // Nothing sorts ahead of an undated b, not even another undated app, so two of them
            // keep their order. With b dated, an undated a goes first, and two dated apps go
            // oldest first.
            if (!b.lastOpened) return false;
            return !a.lastOpened || *a.lastOpened < *b.lastOpened;
        });
    } else if (by && *by == "name") {
        const maccore::LocalizedCaseInsensitiveOrder order;
        std::ranges::stable_sort(apps, [&](const AppEntry& a, const AppEntry& b) { return order(a.app.name, b.app.name); });
    } else {
        std::ranges::stable_sort(apps, [&](const AppEntry& a, const AppEntry& b) {
            return sizeOf(sizes, a.app.path) > sizeOf(sizes, b.app.path);
        });
    }
    return apps;
}
}  // namespace

// Fills the store step by step, first the app list, then each app's leftovers, then the sizes, and
// builds the reply from what the store holds at the end. The results of the look-up tasks
// themselves are not used.
QCoro::Task<JSON> AgentTools::toolListApps(JSON arguments, std::string client) {
    model_.runner().logAgent(client, "Listed apps", "");
    UninstallStore& uninstall = model_.uninstall();
    // The model can be destroyed while this coroutine is suspended, which would leave model_ and
    // uninstall dangling. Each wait is therefore followed by a check, and an empty reply ends the
    // call without touching either.
    QPointer<AppModel> self(&model_);
    co_await uninstall.waitForListing();
    if (!self) co_return JSON();
    if (uninstall.installedApps().empty()) {
        co_await uninstall.loadApps();
        if (!self) co_return JSON();
    }
    // A copy, since the store's own list may be replaced during the waits below while the look-ups
    // and the loop still go over these entries.
    const std::vector<AppEntry> apps = uninstall.installedApps();
    // The look-ups run side by side on the pool.
    std::vector<QCoro::Task<std::vector<Leftover>>> lookups;
    // A QCoro task starts running when it is made, so the look-ups are under way before the first
    // one is awaited.
    for (const AppEntry& entry : apps) lookups.push_back(uninstall.leftovers(entry));
    for (QCoro::Task<std::vector<Leftover>>& lookup : lookups) {
        co_await lookup;
        if (!self) co_return JSON();
    }
    std::vector<std::string> leftoverPaths;
    for (const AppEntry& entry : apps)
        if (auto cached = uninstall.leftoverCache().find(entry.app.path); cached != uninstall.leftoverCache().end())
            for (const Leftover& leftover : cached->second) leftoverPaths.push_back(leftover.path);
    co_await uninstall.sizeAll(std::move(leftoverPaths), true);
    if (!self) co_return JSON();

    // Taken after the last wait: nothing suspends from here to the reply, so the rows are built
    // from one state of the store.
    const auto& sizes = uninstall.sizes();
    const auto& cache = uninstall.leftoverCache();
    const std::int64_t now = wholeSeconds(model_.clock().now());
    JSON::Array listed;
    // The list is read afresh, so it may differ from the copy above; an app that came in since
    // then shows 0 leftovers if the cache has none for it.
    for (const AppEntry& entry : sortedApps(uninstall.installedApps(), arguments["sort"], sizes)) {
        std::string lastUsed = "unknown";
        if (entry.lastOpened)
            lastUsed = (entry.lastOpenedEstimated ? "about " : "") + format::age(wholeSeconds(*entry.lastOpened), now);
        auto cached = cache.find(entry.app.path);
        const std::size_t leftovers = cached == cache.end() ? 0 : cached->second.size();
        listed.push_back(JSON::pairs({{"name", JSON(entry.app.name)},
                                      {"path", JSON(entry.app.path)},
                                      {"version", entry.app.version ? JSON(*entry.app.version) : JSON()},
                                      {"size", JSON(format::bytes(sizeOf(sizes, entry.app.path)))},
                                      {"with_leftovers", JSON(format::upTo(uninstall.uninstallBytes(entry)))},
                                      {"last_used", JSON(lastUsed)},
                                      {"leftovers", JSON::fromInteger(leftovers)}}));
    }

    const auto& orphans = uninstall.orphans();
    std::uint64_t orphanBytes = 0;
    JSON::Array orphanList;
    for (std::size_t i = 0; i < orphans.size(); ++i) {
        const std::uint64_t bytes = sizeOf(sizes, orphans[i].path);
        // Summed before the cap: with 60 orphans the reply says 60 items and the size of all 60,
        // but lists the first 50.
        orphanBytes += bytes;
        if (i < kOrphansListed)
            orphanList.push_back(JSON::pairs({{"path", JSON(orphans[i].path)},
                                              {"belonged_to", JSON(orphans[i].owner)},
                                              {"kind", JSON(label(orphans[i].kind))},
                                              {"size", JSON(format::bytes(bytes))}}));
    }
    co_return JSON::pairs({{"apps", JSON(std::move(listed))},
                           {"leftovers_from_removed_apps",
                            JSON::pairs({{"items", JSON::fromInteger(orphans.size())},
                                         {"size", JSON(format::upTo(orphanBytes))},
                                         {"list", JSON(std::move(orphanList))}})}});
}

// Finds one app, gathers its path and, unless told otherwise, its leftovers into a plan, and puts
// that plan in the review queue. It ends there; what became of the plan is learned through
// toolReadPlan by the plan_id in the reply.
QCoro::Task<JSON> AgentTools::toolProposeUninstall(JSON arguments, std::string client) {
    const JSON* appValue = arguments["app"];
    const std::string* given = appValue ? appValue->string() : nullptr;
    // A blank name would be inside every name and pick the largest app.
    if (!model_.hasEngine() || !given || isBlank(*given)) throw mcp::ToolError{kPassApp};
    const std::string wanted = *given;
    UninstallStore& uninstall = model_.uninstall();
    QPointer<AppModel> self(&model_);
    co_await uninstall.waitForListing();
    if (!self) co_return JSON();
    if (uninstall.installedApps().empty()) {
        co_await uninstall.loadApps();
        if (!self) co_return JSON();
    }
    const AppEntry* found = findApp(uninstall.installedApps(), wanted);
    if (!found) throw mcp::ToolError{"No installed app matches " + wanted + ". Use list_apps for names."};
    // Copied before the next wait, as found points into the store's list, which may change while
    // the call is suspended.
    const AppEntry entry = *found;
    const JSON* includeValue = arguments["include_leftovers"];
    // Left out or not a boolean means true; only an explicit false keeps the leftovers out.
    const bool withLeftovers = includeValue && includeValue->boolean() ? *includeValue->boolean() : true;

    const std::string category = "uninstall:" + entry.app.name;
    std::vector<std::string> leftoverPaths;
    if (withLeftovers) {
        // Leftovers the person keeps on the uninstaller page go in too: the
        // review shows each, and the person decides there.
        QCoro::Task<std::vector<Leftover>> lookup = uninstall.leftovers(entry);
        const std::vector<Leftover> found = co_await lookup;
        if (!self) co_return JSON();
        for (const Leftover& leftover : found) leftoverPaths.push_back(leftover.path);
        co_await uninstall.sizeAll(leftoverPaths);
        if (!self) co_return JSON();
    }
    const auto& sizes = uninstall.sizes();
    // The app itself comes first and its leftovers carry the same category, such as
    // "uninstall:Notes", which ties the entries together as one uninstall.
    std::vector<client::PlanEntry> entries{{entry.app.path, sizeOf(sizes, entry.app.path), category}};
    for (const std::string& path : leftoverPaths) entries.push_back({path, sizeOf(sizes, path), category});

    std::optional<client::CleanupPlan> made = co_await model_.runner().makeAgentPlan(std::move(entries), client);
    if (!self) co_return JSON();
    if (!made) throw mcp::ToolError{kPassApp};
    const client::CleanupPlan plan = std::move(*made);
    std::optional<std::string> reason = reasonArgument(arguments["reason"], kReasonLength);

    // The plan can come back with no items, for instance when its entries were rejected; then
    // nothing is queued and the reply still lists the refusals.
    const bool queued = !plan.items.empty();
    if (queued) {
        model_.runner().queueProposal(AgentProposal{.plan = plan, .client = client, .reason = reason});
        model_.runner().showNextProposal();
        agents_.requestAttention();
    }
    model_.runner().logAgent(client, "Proposed uninstalling", entry.app.name + " · " + format::upTo(plan.bytes));
    JSON::Array refused;
    for (const auto& issue : plan.rejected)
        refused.push_back(JSON::pairs({{"path", JSON(issue.path)}, {"reason", JSON(issue.reason)}}));
    co_return JSON::pairs({{"plan_id", JSON(plan.id)},
                           {"app", JSON(entry.app.name)},
                           {"status", JSON(queued ? "waiting_for_review" : "nothing_to_review")},
                           {"items", JSON::fromInteger(plan.items.size())},
                           {"size", JSON(format::upTo(plan.bytes))},
                           {"refused", JSON(std::move(refused))},
                           {"note", JSON("Nothing has moved. If the app is open, the person should quit it before "
                                         "confirming. Check with read_plan.")}});
}

}  // namespace kelvo::app
