/*
 * Connects photo deletion to the window's alerts and opens the library behind it. The prompter
 * carries a question from the deleting thread to the GUI thread and brings the answer back through
 * a promise. openPhotoLibrary hands that prompter to the folder library, or returns an unavailable
 * platform holding the error, so its callers get an object either way.
 */
#include "KelvoMacApp/app/alert_prompter.h"

#include <QPointer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>

#include "KelvoKit/KelvoPhotos/recently_deleted_purge.h"
#include "platform/photos/photos_library_location.h"
#include "platform/photos/unavailable_photo_platform.h"

namespace kelvo::app {

platform::Prompter alertPrompter(platform::Alerts& alerts, QObject* gui) {
    QPointer<QObject> context(gui);
    return [&alerts, context](const std::string& question) -> bool {
        // On the GUI thread the wait below would block the very thread that has to show the
        // question.
        if (!context || QThread::currentThread() == context->thread()) return false;
        // Shared because std::function needs a copyable callable and a promise can only be moved.
        // When the last copy goes without an answer, the waiting get() throws instead of hanging.
        auto answer = std::make_shared<std::promise<bool>>();
        auto answered = answer->get_future();
        const bool queued = QMetaObject::invokeMethod(
            context.data(),
            [&alerts, question, answer] {
                // Index 0 is "Delete"; index 1 or no button at all compares unequal to 0 and so
                // answers no.
                alerts.ask(platform::AlertQuestion{.message = question,
                                                   .informativeText = {},
                                                   .buttons = {"Delete", "Cancel"},
                                                   .defaultButton = 1,
                                                   .cancelButton = 1},
                           [answer](std::optional<std::size_t> pressed) { answer->set_value(pressed == 0); });
            },
            Qt::QueuedConnection);
        if (!queued) return false;
        try {
            return answered.get();
        } catch (const std::future_error&) {
            return false;  // the question went away unanswered
        }
    };
}

std::unique_ptr<platform::PhotoPlatform> openPhotoLibrary(platform::Prompter prompter) {
    const auto location = platform::photos_library_location();
    std::error_code error;
    if (!location || !std::filesystem::is_directory(*location, error))
        return std::make_unique<platform::UnavailablePhotoPlatform>(platform::PhotoPlatformError{
            platform::kCocoaErrorDomain, 4, "There is no photo library at " + location.value_or("~/Pictures") + "."});
    auto opened = platform::FolderPhotoPlatform::open(*location, std::move(prompter));
    if (!opened) return std::make_unique<platform::UnavailablePhotoPlatform>(opened.error());
    // Renames within one disk, done before the window shows; the history shows the batch.
    const auto purged = kit::purgeRecentlyDeleted(**opened);
    // A failed purge is only printed; the library still opens.
    if (!purged)
        std::fprintf(stderr, "Kelvo: Recently Deleted was not emptied into the Trash: %s\n", purged.error().c_str());
    else
        for (const auto& stayed : purged->stayed)
            std::fprintf(stderr, "Kelvo: %s stays in Recently Deleted: %s\n", stayed.path.c_str(), stayed.reason.c_str());
    return std::move(*opened);
}

std::optional<platform::Authorization> forcedPhotosAccess() {
    const char* forced = std::getenv("KELVO_PHOTOS_ACCESS");
    // Accepts exactly one digit: "3" gives 3, while "", "5" and "12" give nothing. The second
    // character is read only once the first is known not to be the terminator.
    if (!forced || forced[0] < '0' || forced[0] > '4' || forced[1] != '\0') return std::nullopt;
    return static_cast<platform::Authorization>(forced[0] - '0');
}

}  // namespace kelvo::app
