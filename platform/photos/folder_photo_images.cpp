// Image requests on the folder library.

#include <unistd.h>

#include "platform/photos/folder_photo_platform.h"
#include "platform/photos/photo_codecs.h"

namespace kelvo::platform {

namespace pv = photo_values;

// Picks one resource of the asset, opens it under root_ and decodes it through the codecs. The
// callback runs exactly once, before this returns, and every failure reaches it as nullopt.
// assetResources takes and releases mutex_ itself, so neither decoding nor the callback runs under
// that lock.
void FolderPhotoPlatform::requestImage(const PhotoAsset& asset, const PhotoImageRequest& request,
                                       std::function<void(std::optional<PhotoImage>)> result) {
    const bool isVideo = asset.mediaType == MediaType::video;
    const auto resources = assetResources(asset);
    std::optional<PhotoResource> chosen;
    const auto preferred = isVideo ? std::vector<int>{pv::kResourceVideo}
                                   : std::vector<int>{pv::kResourceFullSizePhoto, pv::kResourcePhoto};
    // Types are tried in order of preference, so a full-size photo wins over a plain one even when
    // its row comes later.
    for (int type : preferred) {
        for (const auto& resource : resources)
            if (resource.type == type) {
                chosen = resource;
                break;
            }
        if (chosen) break;
    }
    if (!chosen || (chosen->location.starts_with("cloud/") && !request.networkAccessAllowed)) {
        result(std::nullopt);
        return;
    }
    const auto codecs = photo_codecs();
    const int fd = codecs ? root_.openForReading(chosen->location) : -1;
    if (fd < 0) {
        result(std::nullopt);
        return;
    }
    auto image = (*codecs)->decodeImage(fd, isVideo, request);
    ::close(fd);
    result(std::move(image));
}

}  // namespace kelvo::platform
