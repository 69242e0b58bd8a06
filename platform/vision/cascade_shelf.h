#pragma once
// The face and eye cascades, lent to one search at a time. A classifier is
// not safe to share between threads, and each keeps the buffers of the
// largest picture it searched (several megabytes for a photo): kept per
// thread, a pool that runs a few searches at once on any of its many threads
// ends up holding a set on every thread. Lent from a shelf, a process holds
// as many sets as searches ever ran at once. Thread-safe; the shelf outlives
// its loans.

#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/objdetect.hpp>

#include "platform/vision/image_requests.h"

namespace kelvo::platform {

struct FaceCascades {
    cv::CascadeClassifier faces;
    cv::CascadeClassifier eyes;
};

class CascadeShelf {
    struct PutBack {
        CascadeShelf* shelf = nullptr;
        void operator()(FaceCascades* cascades) const;
    };

public:
    // One set, the borrower's alone; back on the shelf when the loan goes.
    using Loan = std::unique_ptr<FaceCascades, PutBack>;

    // The folder holding haarcascade_frontalface_default.xml and haarcascade_eye.xml.
    explicit CascadeShelf(std::string folder);
    CascadeShelf(const CascadeShelf&) = delete;
    CascadeShelf& operator=(const CascadeShelf&) = delete;

    // A set from the shelf, or a new one loaded when every set is out. A set
    // that fails to load is not kept: the next borrower tries again.
    std::expected<Loan, ImageRequestError> borrow();
    // The sets loaded so far, on the shelf and out on loan.
    std::size_t sets() const;

private:
    std::string folder_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<FaceCascades>> free_;
    std::size_t sets_ = 0;
};

}  // namespace kelvo::platform
