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

// Which platform domains read code 3072 as the person declining a change.
enum class DeclineDomains { photosOnly, photosAndCocoa };

inline bool isDecline(const PhotoPlatformError& error, DeclineDomains domains) {
    if (error.code != platform::photo_values::kUserCancelledCode) return false;
    return error.domain == platform::kPhotosErrorDomain ||
           (domains == DeclineDomains::photosAndCocoa && error.domain == platform::kCocoaErrorDomain);
}

// A failed change as the gateway reports it: `cancelled` for the person
// declining, every other error unchanged.
inline PhotoResult<void> mapDecline(PhotoResult<void> result, DeclineDomains domains) {
    if (result) return result;
    const auto* error = std::get_if<PhotoPlatformError>(&result.error());
    if (error && isDecline(*error, domains)) return std::unexpected(PhotoError(PhotoLibraryError::cancelled));
    return result;
}

// The error a change completion gives when it reports failure without an error.
inline const PhotoPlatformError kFailureWithoutError{"KelvoKit.PhotoLibrary", 1,
                                                     "The photo library reported a failure without an error."};

}  // namespace kelvo::kit
