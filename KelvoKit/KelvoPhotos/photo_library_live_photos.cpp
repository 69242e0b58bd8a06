// Live Photos to stills: write each still's photo to a private work folder,
// create the stills in one change, then delete the Live Photos.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "KelvoKit/KelvoCore/uuid.h"
#include "KelvoKit/KelvoPhotos/continuation.h"
#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/KelvoPhotos/still_file_name.h"

namespace kelvo::kit {

namespace pv = platform::photo_values;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPosixErrorDomain = "NSPOSIXErrorDomain";

// Gives an errno value the shape of a platform error, so folder failures travel in the same
// PhotoError as the library's own.
PhotoPlatformError fileSystemError(int code, const fs::path& path) {
    return PhotoPlatformError{kPosixErrorDomain, code, path.string() + ": " + std::strerror(code)};
}

// The work folder, readable by this user only, removed with its files on
// every way out; a failure to remove it is ignored.
class WorkFolder {
public:
    // A WorkFolder exists only once its directory has been made, so an earlier failure leaves
    // nothing for a destructor to remove.
    static std::expected<WorkFolder, PhotoPlatformError> make() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) return std::unexpected(fileSystemError(ec.value(), "temporary folder"));
        fs::create_directories(base, ec);
        if (ec) return std::unexpected(fileSystemError(ec.value(), base));
        fs::path path = base / ("stills-" + UUID::random().uuidString());
        // mkdir sets the mode as it creates the folder and fails if the name is taken, so an
        // existing folder is never adopted and later removed.
        if (::mkdir(path.c_str(), 0700) != 0) return std::unexpected(fileSystemError(errno, path));
        return WorkFolder(std::move(path));
    }
    // Empties the source's path; otherwise the destructor of the moved-from object would delete
    // the folder still in use.
    WorkFolder(WorkFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    WorkFolder& operator=(WorkFolder&&) = delete;
    ~WorkFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    explicit WorkFolder(fs::path path) : path_(std::move(path)) {}
    fs::path path_;
};

// The full-size photo, else the photo; none when the Live Photo has neither.
std::optional<platform::PhotoResource> stillResource(const std::vector<platform::PhotoResource>& resources) {
    // The type is the outer loop, so a full-size photo listed last still beats a plain photo
    // listed first.
    for (int type : {pv::kResourceFullSizePhoto, pv::kResourcePhoto})
        for (const auto& resource : resources)
            if (resource.type == type) return resource;
    return std::nullopt;
}

// Keeps the asset beside its still's file: creation copies the asset's date, location and
// favourite mark, and deletion needs its identifier.
struct Pair {
    platform::PhotoAsset livePhoto;
    std::string file;
};

}  // namespace

// The order protects the originals: write every file, create the stills, and only then delete.
// Returns the number of stills made, not of ids given: five ids with three Live Photos, one of
// them lacking a photo, give 2.
PhotoResult<std::int64_t> PhotoLibrary::convertLivePhotosToStills(const std::vector<std::string>& ids) const {
    std::vector<platform::PhotoAsset> livePhotos;
    for (auto& asset : assets_->fetchAssetsWithLocalIdentifiers(ids, std::nullopt))
        if (asset.mediaSubtypes & pv::kSubtypeLivePhoto) livePhotos.push_back(std::move(asset));
    // Returns before a work folder is made; ids that are unknown or not Live Photos are passed
    // over without an error.
    if (livePhotos.empty()) return 0;

    auto folder = WorkFolder::make();
    if (!folder) return std::unexpected(PhotoError(std::move(folder.error())));

    std::vector<Pair> pairs;
    for (const auto& livePhoto : livePhotos) {
        const auto resource = stillResource(assets_->assetResources(livePhoto));
        // With no photo to write, this Live Photo is left in the library and out of the count.
        if (!resource) continue;
        // A fresh UUID per file keeps two Live Photos with the same original name from sharing a
        // path.
        const std::string file =
            (folder->path() / photos::stillFileName(UUID::random().uuidString(), resource->originalFilename)).string();
        Continuation<std::optional<PhotoPlatformError>> written;
        assets_->writeDataForAssetResource(*resource, file, true, written.resumer());
        // Waits for each write before starting the next. The first error ends the conversion
        // before the library has been changed.
        if (auto error = written.wait()) return std::unexpected(PhotoError(std::move(*error)));
        pairs.push_back(Pair{livePhoto, file});
    }
    if (pairs.empty()) return 0;

    auto created = performChange([&pairs](platform::PhotoChangeRequests& requests) {
        for (const auto& pair : pairs)
            requests.createAsset(platform::PhotoAssetCreation{pair.file, pair.livePhoto.creationDate,
                                                              pair.livePhoto.location, pair.livePhoto.isFavorite});
    });
    // Returning here keeps the Live Photos when their stills could not be created.
    if (!created) return std::unexpected(created.error());

    std::vector<std::string> replaced;
    for (const auto& pair : pairs) replaced.push_back(pair.livePhoto.localIdentifier);
    // The stills already exist at this point, and an error from the deletion does not undo them.
    if (auto deleted = deleteAssets(replaced); !deleted) return std::unexpected(deleted.error());
    return static_cast<std::int64_t>(pairs.size());
}

}  // namespace kelvo::kit
