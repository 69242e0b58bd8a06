#pragma once
// What the photos model is given by the composition root: the photo library,
// a forced permission status, and (for tests) the analysis of one photo and
// the opening of the photo store. Everything referenced outlives the model.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KelvoKit/KelvoCore/image_signals.h"
#include "KelvoMacApp/model/photo_deletion_journal.h"
#include "KelvoMacApp/model/photo_store_calls.h"
#include "platform/photos/photo_platform.h"

namespace kelvo::app {

// The signals of one photo, or none (gone, not on this computer, failed).
// Called on a pool thread.
using PhotoAnalysis = std::function<std::optional<kit::ImageSignals>(const std::string& id)>;
// The photo store at this path; none when it cannot be opened.
using PhotoStoreOpener = std::function<std::unique_ptr<PhotoStoreCalls>(const std::string& path)>;

struct PhotosEnvironment {
    // None: a library that holds nothing.
    platform::PhotoPlatform* library = nullptr;
    // The platform status to read instead of the library's (KELVO_PHOTOS_ACCESS).
    std::optional<platform::Authorization> forcedStatus = {};
    // None: the library's analysis rendition through ImageAnalyzer.
    PhotoAnalysis analyze{};
    // None: KelvoKit's LibraryStore at the path.
    PhotoStoreOpener openStore{};
    // None: deletions are not in the history and have no Undo.
    PhotoDeletionJournal* journal = nullptr;
};

}  // namespace kelvo::app
