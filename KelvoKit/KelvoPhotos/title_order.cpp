#include "KelvoKit/KelvoPhotos/title_order.h"

#include <memory>
#include <string>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

namespace kelvo::kit::photos {

bool titleAscending(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    // Without a locale (LANG=C) ICU picks en_US_POSIX, whose order is by code
    // point with capitals first; the root order is what a person expects.
    std::string_view locale = uloc_getDefault();
    if (locale.starts_with("en_US_POSIX")) locale = "";
    std::unique_ptr<UCollator, decltype(&ucol_close)> collator(ucol_open(std::string(locale).c_str(), &status),
                                                               ucol_close);
    if (U_FAILURE(status) || !collator) return a < b;
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    const auto order = ucol_strcollUTF8(collator.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return a < b;
    return order == UCOL_LESS;
}

}  // namespace kelvo::kit::photos
