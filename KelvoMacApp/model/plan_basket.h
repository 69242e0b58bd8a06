#pragma once
// The plan basket: the paths ticked for the next plan, from the junk lists
// and the storage map. The selection changes only through these verbs, so
// the rule "advice-only items never tick" lives in one place.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/check_state.h"
#include "KelvoMacApp/model/path_notice.h"
#include "engine-interface/KelvoEngine/junk_records.h"
#include "engine-interface/KelvoEngine/map_records.h"
#include "engine-interface/KelvoEngine/plan_records.h"

namespace kelvo::app {

class PlanBasket {
public:
    explicit PlanBasket(ObservationRegistrar& registrar) : selection_(registrar, "selection") {}

    // Getters record the read for the current observer.
    const std::map<std::string, client::PlanEntry>& selection() const { return selection_.get(); }
    bool contains(const std::string& path) const { return selection_.get().contains(path); }
    CheckState checkState(const client::JunkCategory& category) const;
    std::uint64_t selectedBytes(const client::JunkCategory& category) const;
    std::uint64_t planBytes() const;
    // The entries a plan is made of, in path order.
    std::vector<client::PlanEntry> entries() const;

    // A whole category: ticks every item, or unticks them all when all are
    // ticked. Advice-only categories never tick.
    void toggle(const client::JunkCategory& category);
    void toggle(const client::JunkItem& item, const client::JunkCategory& category);
    // A storage map node; a node the engine refuses never ticks.
    void toggle(const client::MapNode& node, bool refused);
    // Any other path (a removed app's leftover): stores the entry, or removes
    // the one stored under its path.
    void toggle(const client::PlanEntry& entry);
    void clear();
    // One entry from elsewhere (a security finding's file); a path already
    // planned keeps its entry.
    void add(client::PlanEntry entry);
    // A new junk scan: entries it found again are replaced by its own
    // preselection; entries from elsewhere (the map) stay.
    void takeScan(const client::JunkScan& scan);
    // Forgets paths that left the disk (moved to the Trash or ignored).
    void dropMoved(const std::unordered_set<std::string>& moved);
    // Moved paths leave the basket; paths that came back stay unticked.
    void hear(const PathNotice& notice);

private:
    Tracked<std::map<std::string, client::PlanEntry>> selection_;
};

}  // namespace kelvo::app
