#pragma once
// Filing new photos and videos into one album: the album, the moment from
// which records count as new, and the assets already dealt with.

#include <string>
#include <unordered_set>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

struct KELVOKIT_API FilingSession {
    std::string albumID;
    std::string albumTitle;
    Date since;  // records created at or after this count as new
    std::unordered_set<std::string> handled;

    FilingSession(std::string albumID, std::string albumTitle, Date since, std::unordered_set<std::string> handled)
        : albumID(std::move(albumID)), albumTitle(std::move(albumTitle)), since(since), handled(std::move(handled)) {}

    int filedCount() const { return static_cast<int>(handled.size()); }

    // `handled` compares as a set. There is no hashing.
    friend bool operator==(const FilingSession&, const FilingSession&) = default;
};

// "albumID", "albumTitle", "since" (seconds since 1970), "handled" (a list of
// texts in no defined order; duplicates collapse on reading).
KELVOKIT_API CodedForm encode(const FilingSession& session);
template <>
KELVOKIT_API std::expected<FilingSession, CodingError> decode<FilingSession>(const CodedForm& form);

}  // namespace kelvo::kit
