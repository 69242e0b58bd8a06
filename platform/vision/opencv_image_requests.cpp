#include "platform/vision/opencv_image_requests.h"

#include "platform/vision/cascade_shelf.h"

namespace kelvo::platform {

OpenCvImageRequests::OpenCvImageRequests(std::string cascade_folder)
    : cascades_(std::make_shared<CascadeShelf>(std::move(cascade_folder))) {}

}  // namespace kelvo::platform
