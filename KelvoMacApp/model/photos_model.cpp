#include "KelvoMacApp/model/photos_model.h"

#include <filesystem>
#include <system_error>

namespace kelvo::app {

PhotosModel::PhotosModel(const std::optional<std::string>& dataDir) {
    if (!dataDir) return;
    std::error_code ignored;
    std::filesystem::create_directories(*dataDir, ignored);
}

}  // namespace kelvo::app
