#include "KelvoMacCore/tests/locale_pin.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cstdlib>

namespace kelvo::testing {

bool setDefaultLocale(const char* name) {
    // Numbers follow the environment's locale setting, the order of names
    // ICU's default locale.
    ::setenv("LC_ALL", name, 1);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    return U_SUCCESS(status);
}

namespace {

class PinnedLocale : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(setDefaultLocale(kPinnedLocale)); }
};

[[maybe_unused]] ::testing::Environment* const kPinned = ::testing::AddGlobalTestEnvironment(new PinnedLocale);

}  // namespace

}  // namespace kelvo::testing
