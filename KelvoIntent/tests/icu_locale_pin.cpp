// Dates in these tests are written in en_US and UTC, whatever the machine uses.
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

class PinnedIcuLocale : public ::testing::Environment {
public:
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    }
};

[[maybe_unused]] ::testing::Environment* const kPinned = ::testing::AddGlobalTestEnvironment(new PinnedIcuLocale);

}  // namespace
