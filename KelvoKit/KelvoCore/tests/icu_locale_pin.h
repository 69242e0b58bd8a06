#pragma once
// Pins ICU's default locale for one test and puts the previous one back.

#include <unicode/locid.h>

namespace kelvo::kit::testing {

class IcuLocalePin {
public:
    explicit IcuLocalePin(const char* localeID) : previous_(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(localeID), status);
    }
    ~IcuLocalePin() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previous_, status);
    }
    IcuLocalePin(const IcuLocalePin&) = delete;
    IcuLocalePin& operator=(const IcuLocalePin&) = delete;

private:
    icu::Locale previous_;
};

}  // namespace kelvo::kit::testing
