// import: adds files to a library as new assets: the date from --date, else
// EXIF DateTimeOriginal, else the file's modification time; files named
// "Screenshot*" are screenshots.

#include <sys/stat.h>

#include <filesystem>
#include <ostream>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"
#include "KelvoKit/tools/kelvo_photos/media_facts.h"

namespace kelvo::photos_tool {

namespace pv = platform::photo_values;

// Works in three stages: check the arguments, build a spec for each file, then open the library
// and write. Opening comes last because open_library may itself move old photos to the Trash, so a
// bad option or an unreadable file returns before the library is touched.
int import_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"album", "date"},
                                {"favorite", "hidden", "screenshot", "cloud-only"});
    if (!args) return fail(invocation, kUsage, args.error());
    if (args->positional.size() < 2) return fail(invocation, kUsage, "import needs a library and at least one file");
    std::optional<double> date;
    if (auto text = args->value("date")) {
        date = parse_iso_date(*text);
        if (!date) return fail(invocation, kUsage, "--date takes YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS[Z]");
    }

    std::vector<platform::FolderAssetSpec> specs;
    // Position 0 is the library's path, so the files start at 1. The first file that fails ends
    // the command, and the specs gathered so far are dropped.
    for (std::size_t i = 1; i < args->positional.size(); ++i) {
        const std::string& file = args->positional[i];
        auto facts = read_media_facts(file);
        if (!facts) return fail(invocation, kFailure, facts.error());
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) return fail(invocation, kFailure, file + ": cannot be read");
        const std::string name = std::filesystem::path(file).filename().string();

        platform::FolderAssetSpec spec;
        spec.mediaType = facts->isVideo ? platform::MediaType::video : platform::MediaType::image;
        if (args->flag("screenshot") || name.starts_with("Screenshot")) spec.mediaSubtypes |= pv::kSubtypeScreenshot;
        // A given --date applies to every file of the call. Without it a photo uses its takenAt,
        // while a video falls through to st_mtime because videoFacts leaves takenAt unset. All
        // three count seconds since 1970.
        spec.creationDate = date ? date : facts->takenAt ? facts->takenAt
                                                         : std::optional<double>(static_cast<double>(st.st_mtime));
        spec.pixelWidth = facts->pixelWidth;
        spec.pixelHeight = facts->pixelHeight;
        spec.duration = facts->duration;
        spec.isFavorite = args->flag("favorite");
        spec.isHidden = args->flag("hidden");
        spec.resources.push_back(platform::FolderResourceSpec{
            facts->isVideo ? pv::kResourceVideo : pv::kResourcePhoto, name, file, args->flag("cloud-only"), 0});
        specs.push_back(std::move(spec));
    }

    auto library = open_library(args->positional[0], invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    // One call takes all the specs, and the ids it returns serve both the album step and the
    // printed result.
    auto ids = (*library)->addAssets(specs);
    if (!ids) return fail(invocation, kFailure, ids.error().message);
    // The assets are in the library by now, so an error in this block returns kFailure without
    // taking them out again and without printing their ids.
    if (auto title = args->value("album")) {
        auto album = (*library)->albumNamed(*title);
        if (!album) return fail(invocation, kFailure, album.error().message);
        if (auto added = kit::PhotoLibrary(**library).add(*ids, *album); !added)
            return fail(invocation, kFailure, kit::describe(added.error()));
    }
    nlohmann::ordered_json imported = nlohmann::ordered_json::object();
    json_path::put(imported, "library", (*library)->root());
    imported["imported"] = *ids;
    invocation.out << json_line(imported) << "\n";
    return kDone;
}

}  // namespace kelvo::photos_tool
