// Change tokens and the changes since one.

#include "KelvoKit/KelvoPhotos/photo_library.h"

namespace kelvo::kit {

namespace pv = platform::photo_values;

std::optional<std::vector<std::uint8_t>> PhotoLibrary::currentChangeToken() const {
    return tokens_->archiveChangeToken(tokens_->currentChangeToken());
}

// A token that can't be unarchived passes on the platform's error, while one that unarchives to
// nothing counts as expired.
PhotoResult<LibraryChanges> PhotoLibrary::changes(std::span<const std::uint8_t> token) const {
    auto unarchived = tokens_->unarchiveChangeToken(token);
    if (!unarchived) return std::unexpected(PhotoError(std::move(unarchived.error())));
    if (!*unarchived) return std::unexpected(PhotoError(PhotoLibraryError::tokenExpired));
    // The platform's reason is dropped: a client can only start over.
    auto persistent = tokens_->fetchPersistentChangesSinceToken(**unarchived);
    if (!persistent) return std::unexpected(PhotoError(PhotoLibraryError::tokenExpired));

    LibraryChanges changes;
    for (const auto& change : *persistent) {
        const auto details = change.detailsByObjectType.find(pv::kObjectTypeAsset);
        // A change without asset details, such as one that touched other object types, adds
        // nothing to the sets.
        if (details == change.detailsByObjectType.end()) continue;
        changes.inserted.insert(details->second.insertedLocalIdentifiers.begin(),
                                details->second.insertedLocalIdentifiers.end());
        changes.updated.insert(details->second.updatedLocalIdentifiers.begin(),
                               details->second.updatedLocalIdentifiers.end());
        changes.deleted.insert(details->second.deletedLocalIdentifiers.begin(),
                               details->second.deletedLocalIdentifiers.end());
    }
    // Deletion wins over the whole span: an asset inserted in one change, updated in the next and
    // deleted in a third ends up in deleted alone. This has to follow the merge, because the
    // deletion may sit in a later change than the insertion.
    for (const auto& id : changes.deleted) {
        changes.inserted.erase(id);
        changes.updated.erase(id);
    }
    changes.token = currentChangeToken();
    return changes;
}

}  // namespace kelvo::kit
