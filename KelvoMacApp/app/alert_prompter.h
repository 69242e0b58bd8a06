#pragma once
// The photo library's confirmation of a deletion, asked in the main window:
// the library calls the prompter on the deleting thread, the question goes
// to the window's Alerts on the GUI thread ("Delete" and "Cancel", Cancel
// the default and Escape's answer, so Return never deletes), and the
// deleting thread waits for the answer while the GUI thread runs on.

#include <QObject>

#include "platform/desktop/alerts.h"
#include "platform/photos/folder_photo_platform.h"

namespace kelvo::app {

// `gui` lives on the GUI thread; both it and `alerts` outlive every deletion.
// Called on the GUI thread itself, or after `gui` is gone, it answers no.
platform::Prompter alertPrompter(platform::Alerts& alerts, QObject* gui);

// The photo library the app opens: the folder library at
// photos_library_location() (never created when missing: a library that
// holds nothing stands in), asking deletions through `prompter`. Opening it
// moves the photos that have spent 30 days in its Recently Deleted to the
// Trash, journalled in the history.
std::unique_ptr<platform::PhotoPlatform> openPhotoLibrary(platform::Prompter prompter);

// KELVO_PHOTOS_ACCESS=0..4: the permission status to use instead of the library's.
std::optional<platform::Authorization> forcedPhotosAccess();

}  // namespace kelvo::app
