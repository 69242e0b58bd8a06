/*
 * Lends cascade sets and takes them back. A borrow pops a free set or, when none is free, loads
 * one from the folder; the loan's deleter pushes it back instead of deleting it. One mutex guards
 * the free list and the count, but is not held while files are read.
 */
#include "platform/vision/cascade_shelf.h"

#include <filesystem>

namespace kelvo::platform {

namespace {

constexpr const char* kFaceCascade = "haarcascade_frontalface_default.xml";
constexpr const char* kEyeCascade = "haarcascade_eye.xml";

std::expected<std::unique_ptr<FaceCascades>, ImageRequestError> load(const std::string& folder) {
    auto loaded = std::make_unique<FaceCascades>();
    for (auto [classifier, name] : {std::pair{&loaded->faces, kFaceCascade}, std::pair{&loaded->eyes, kEyeCascade}}) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        bool ok = false;
        try {
            // A false return and an OpenCV exception end in the same error, and the half-filled
            // set is freed with `loaded`.
            ok = std::filesystem::is_regular_file(path) && classifier->load(path);
        } catch (const cv::Exception&) {
            ok = false;
        }
        if (!ok) return std::unexpected(ImageRequestError{"face quality", "cannot load the cascade " + path});
    }
    return loaded;
}

}  // namespace

void CascadeShelf::PutBack::operator()(FaceCascades* cascades) const {
    std::unique_ptr<FaceCascades> owned(cascades);
    std::lock_guard lock(shelf->mutex_);
    shelf->free_.push_back(std::move(owned));
}

CascadeShelf::CascadeShelf(std::string folder) : folder_(std::move(folder)) {}

std::expected<CascadeShelf::Loan, ImageRequestError> CascadeShelf::borrow() {
    {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            // release() leaves a null pointer behind, so pop_back() destroys no cascades.
            Loan loan(free_.back().release(), PutBack{this});
            free_.pop_back();
            return loan;
        }
    }
    // Loaded outside the lock: a set takes milliseconds to read.
    auto loaded = load(folder_);
    if (!loaded) return std::unexpected(loaded.error());
    std::lock_guard lock(mutex_);
    // Counted only after a successful load: two borrowers finding the shelf empty make it 2, and
    // later reuse adds nothing.
    ++sets_;
    return Loan(loaded->release(), PutBack{this});
}

std::size_t CascadeShelf::sets() const {
    std::lock_guard lock(mutex_);
    return sets_;
}

}  // namespace kelvo::platform
