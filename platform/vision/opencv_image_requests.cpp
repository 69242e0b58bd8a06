/*
 * Stores the cascade folder for later searches; nothing is loaded here.
 */
#include "platform/vision/opencv_image_requests.h"

namespace kelvo::platform {

OpenCvImageRequests::OpenCvImageRequests(std::string cascade_folder) : cascade_folder_(std::move(cascade_folder)) {}

}  // namespace kelvo::platform
