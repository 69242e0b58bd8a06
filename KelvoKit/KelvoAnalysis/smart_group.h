#pragma once
// One group of similar or duplicate photos as the report shows it: every
// member oldest first, the one to keep with the picker's reason, and the
// members suggested for removal (never the kept one, a protected photo or a
// favourite) with their bytes. Only SmartCleanBuilder makes groups; holders
// may edit `members` and `suggested`.

#include <cstdint>
#include <string>
#include <vector>

#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

namespace analysis {
struct SmartGroupFactory;  // the builder's group step
}

class KELVOKIT_API SmartGroup {
public:
    std::string id;  // the members joined with "|"
    std::vector<std::string> members;
    std::string bestID;
    std::string reason;
    std::vector<std::string> suggested;  // in member order
    std::int64_t reclaimableBytes;       // the suggested photos' file sizes

    friend bool operator==(const SmartGroup&, const SmartGroup&) = default;

private:
    friend struct analysis::SmartGroupFactory;
    SmartGroup(std::string id, std::vector<std::string> members, std::string bestID, std::string reason,
               std::vector<std::string> suggested, std::int64_t reclaimableBytes)
        : id(std::move(id)), members(std::move(members)), bestID(std::move(bestID)), reason(std::move(reason)),
          suggested(std::move(suggested)), reclaimableBytes(reclaimableBytes) {}
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::SmartGroup> {
    std::size_t operator()(const kelvo::kit::SmartGroup& g) const noexcept {
        return kelvo::kit::hashFields(g.id, g.members, g.bestID, g.reason, g.suggested, g.reclaimableBytes);
    }
};
