#include "KelvoMacCore/tests/locale_pin.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <unicode/locid.h>

namespace kelvo::testing {

bool setDefaultLocale(const char* name) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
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
