#pragma once
// What changed in the photo library since a change token.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvo::kit {

struct LibraryChanges {
    std::set<std::string> inserted;  // inserted since the token and not deleted afterwards
    std::set<std::string> updated;   // updated since the token and not deleted afterwards
    std::set<std::string> deleted;
    // The archived token of the moment these changes were read, for the next
    // call; none when it could not be archived.
    std::optional<std::vector<std::uint8_t>> token;

    // The token plays no part.
    bool isEmpty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

}  // namespace kelvo::kit
