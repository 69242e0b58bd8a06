// Every test in this binary runs in US English, whatever the machine's
// locale: digit grouping, the decimal separator and the order of names follow
// the locale.

#include <gtest/gtest.h>

#include <QLocale>
#include <unicode/locid.h>

namespace {

class UsEnglish : public ::testing::Environment {
public:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
};

[[maybe_unused]] ::testing::Environment* const kUsEnglish = ::testing::AddGlobalTestEnvironment(new UsEnglish);

}  // namespace
