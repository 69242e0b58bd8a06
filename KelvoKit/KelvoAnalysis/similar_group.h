#pragma once
// A group the similarity clusterer found: its members in date order and
// whether every member has a near-exact twin among them.

#include <string>
#include <vector>

#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct KELVOKIT_API SimilarGroup {
    std::vector<std::string> members;
    bool isDuplicateSet;

    SimilarGroup(std::vector<std::string> members, bool isDuplicateSet)
        : members(std::move(members)), isDuplicateSet(isDuplicateSet) {}

    // The first member; empty for a group without members.
    std::string id() const { return members.empty() ? std::string() : members.front(); }

    friend bool operator==(const SimilarGroup&, const SimilarGroup&) = default;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::SimilarGroup> {
    std::size_t operator()(const kelvo::kit::SimilarGroup& g) const noexcept {
        return kelvo::kit::hashFields(g.members, g.isDuplicateSet);
    }
};
