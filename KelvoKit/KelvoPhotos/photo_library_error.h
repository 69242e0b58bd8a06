#pragma once
// The photo gateway's errors: its own three cases, which carry no text, and
// the platform's errors, passed on unchanged.

#include <expected>
#include <string>
#include <variant>

#include "KelvoKit/KelvoCore/export.h"
#include "platform/photos/photo_platform.h"

namespace kelvo::kit {

enum class PhotoLibraryError { cancelled, albumNotFound, tokenExpired };

using PhotoPlatformError = platform::PhotoPlatformError;
using PhotoError = std::variant<PhotoLibraryError, PhotoPlatformError>;

template <class T>
using PhotoResult = std::expected<T, PhotoError>;

// A short text for a person: the platform's message, or the case's name.
KELVOKIT_API std::string describe(const PhotoError& error);

// The error a change completion gives when it reports failure without an error.
inline const PhotoPlatformError kFailureWithoutError{"KelvoKit.PhotoLibrary", 1,
                                                     "The photo library reported a failure without an error."};

}  // namespace kelvo::kit
