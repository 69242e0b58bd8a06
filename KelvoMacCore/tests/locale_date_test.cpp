#include "KelvoMacCore/locale_date.h"

#include <gtest/gtest.h>

#include <unicode/timezone.h>

#include <memory>

#include "KelvoMacCore/tests/locale_pin.h"

namespace kelvo::maccore {
namespace {

// Makes `zone` ICU's default time zone for the life of a test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : before_(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
    ~ScopedTimeZone() { icu::TimeZone::adoptDefault(before_.release()); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::unique_ptr<icu::TimeZone> before_;
};

// Formatters are kept between calls: a new default locale or time zone must
// still show at the very next call, and the old one again once restored.
TEST(LocaleDateTest, ANewDefaultLocaleOrTimeZoneShowsAtTheNextCall) {
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(localeTimeOfDay(0, TimeStyle::shortTime), "12:00\u202FAM");
    EXPECT_EQ(localeDateTime(0), "Jan 1, 1970, 12:00\u202FAM");
    {
        ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(localeTimeOfDay(0, TimeStyle::shortTime), "9:00\u202FAM");
        EXPECT_EQ(localeDateTime(0), "Jan 1, 1970, 9:00\u202FAM");
    }
    {
        testing::ScopedLocale german("de_DE");
        EXPECT_EQ(localeTimeOfDay(0, TimeStyle::mediumTime), "00:00:00");
    }
    EXPECT_EQ(localeTimeOfDay(0, TimeStyle::mediumTime), "12:00:00\u202FAM");
}

}  // namespace
}  // namespace kelvo::maccore
