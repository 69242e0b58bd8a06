#include "platform/vision/opencv_image_requests.h"

namespace kelvo::platform {

OpenCvImageRequests::OpenCvImageRequests(std::string cascade_folder) : cascade_folder_(std::move(cascade_folder)) {}

ImageRequests& process_image_requests() {
    static OpenCvImageRequests requests;
    return requests;
}

}  // namespace kelvo::platform
