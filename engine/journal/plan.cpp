/*
 * Builds a cleanup plan from requested paths and later checks one planned item against the disk.
 * make_plan sorts and filters the requests, then records device, inode and modification time for
 * each accepted item, and device and inode for its folder. recheck asks the guard again and
 * compares those facts with fresh ones. Both open paths with the same link setting, so the facts
 * are comparable. recheck is given an item and not the plan, so it does not test the expiry time.
 */
#include "engine/journal/plan.h"

#include <algorithm>

#include "engine/guard/engine_data_guard.h"
#include "engine/base/identifier.h"
#include "engine/base/path_components.h"
#include "engine/base/saturating.h"

namespace kelvo::plan {

namespace {

std::optional<Refusal> guard_refusal(const safety::Safety& guard, std::string_view data_dir, std::string_view p) {
    // The guard is asked first, so its own reason wins when both tests would refuse the path.
    if (const auto refusal = guard.check_resolved(p)) return refusal;
    if (touches_engine_data(p, data_dir)) return Refusal::Protected;
    return std::nullopt;
}

struct Found {
    fsmeta::FileFacts item;
    fsmeta::FileFacts parent;
};

// The entry's facts and its folder's, read through that folder's descriptor,
// so a path of any length is read.
std::optional<Found> read_facts(std::string_view p) {
    const auto anchored = anchor(p, LinkedParents::Resolve);
    if (!anchored) return std::nullopt;
    auto item = anchored->facts();
    auto parent = anchored->parent_facts();
    if (!item || !parent) return std::nullopt;
    return Found{*item, *parent};
}

}  // namespace

MadePlan make_plan(const safety::Safety& guard, std::string_view data_dir, std::vector<PlanRequest> requests,
                   std::string source, const Clock& clock) {
    // The sort is stable and std::unique keeps the first of equal neighbours, so the caller's
    // first request for a path wins: of /a with 10 bytes and then /a with 20, the 10 stay.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const PlanRequest& a, const PlanRequest& b) { return path::less(a.path, b.path); });
    requests.erase(std::unique(requests.begin(), requests.end(),
                               [](const PlanRequest& a, const PlanRequest& b) { return path::equal(a.path, b.path); }),
                   requests.end());

    MadePlan made;
    Plan& plan = made.plan;
    // A request inside an accepted folder is dropped without a rejected entry and adds no bytes:
    // /a with 100 and /a/b with 40 give 100. Inside a refused folder it is judged on its own.
    for (auto& request : requests) {
        // Sorted in component order, everything inside an accepted folder comes
        // right after it, so only the last accepted item can cover this one.
        if (!plan.items.empty() && path::starts_with(request.path, plan.items.back().path)) continue;
        if (const auto refusal = guard_refusal(guard, data_dir, request.path)) {
            made.rejected.push_back({std::move(request.path), *refusal});
            continue;
        }
        const auto found = read_facts(request.path);
        if (!found) {
            made.rejected.push_back({std::move(request.path), Refusal::Missing});
            continue;
        }
        const auto& [facts, parent] = *found;
        if (facts.dataless) {
            made.rejected.push_back({std::move(request.path), Refusal::CloudPlaceholder});
            continue;
        }
        plan.bytes = saturating_add(plan.bytes, request.bytes);
        plan.items.push_back({std::move(request.path), std::move(request.category), facts.dev, facts.ino, facts.mtime,
                              facts.is_dir, request.bytes, parent.dev, parent.ino});
    }
    // The clock is read after the disk checks, so they use up none of the lifetime: created at
    // 1000, the plan expires at 2800.
    plan.created = clock.now_seconds();
    plan.expires = plan.created + kPlanLifetimeSeconds;
    plan.id = new_identifier();
    plan.source = std::move(source);
    return made;
}

std::expected<AnchoredPath, Refusal> recheck(const safety::Safety& guard, std::string_view data_dir, const PlanItem& item) {
    if (const auto refusal = guard_refusal(guard, data_dir, item.path)) return std::unexpected(*refusal);
    auto anchored = anchor(item.path, LinkedParents::Resolve);
    if (!anchored) return std::unexpected(is_missing(anchored.error()) ? Refusal::Missing : Refusal::Changed);
    const auto parent = anchored->parent_facts();
    // The folder is compared before the item, so an item reached through a different folder is
    // refused whatever its own facts are.
    if (!parent || parent->dev != item.parent_dev || parent->ino != item.parent_ino) return std::unexpected(Refusal::Changed);
    const auto facts = anchored->facts();
    if (!facts) return std::unexpected(is_missing(facts.error()) ? Refusal::Missing : Refusal::Changed);
    if (facts->dataless) return std::unexpected(Refusal::CloudPlaceholder);
    // A folder's modification time changes when entries are added or removed in it, so it is
    // compared only for items that are not folders.
    const bool same = facts->dev == item.dev && facts->ino == item.ino && facts->is_dir == item.is_dir &&
                      (facts->is_dir || facts->mtime == item.mtime);
    if (!same) return std::unexpected(Refusal::Changed);
    return std::move(*anchored);
}

}  // namespace kelvo::plan
