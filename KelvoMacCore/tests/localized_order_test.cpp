/*
 * Checks a case-insensitive "comes before" comparison under several locales. Both tests set the
 * default locale through ScopedLocale first and only then build the comparator, so the order
 * tested is that of the locale just set.
 */
#include "KelvoMacCore/localized_order.h"

#include <gtest/gtest.h>

#include "KelvoMacCore/tests/locale_pin.h"

namespace kelvo {
namespace {

using maccore::LocalizedCaseInsensitiveOrder;

using testing::ScopedLocale;

TEST(LocalizedOrderTest, IgnoresCaseButNotLetters) {
    for (const char* locale : {"en_US", "de_DE", "sv_SE", "en_US_POSIX"}) {
        const ScopedLocale scoped(locale);
        const LocalizedCaseInsensitiveOrder before;
        EXPECT_TRUE(before("apple", "Banana")) << locale;
        EXPECT_FALSE(before("Banana", "apple")) << locale;
        EXPECT_FALSE(before("Zed", "zed")) << locale;  // equal: neither comes first
        EXPECT_FALSE(before("zed", "Zed")) << locale;
        EXPECT_TRUE(before("com.Acme.b", "com.acme.c")) << locale;
        EXPECT_TRUE(before("a", "\u00e1")) << locale;  // accents still count
    }
}

TEST(LocalizedOrderTest, FollowsTheLanguage) {
    // Swedish puts "ö" after "z"; German sorts it with "o".
    {
        // The braces end the Swedish scope before the German one opens: a ScopedLocale pins en_US
        // again when it goes, whatever was set before it.
        const ScopedLocale swedish("sv_SE");
        EXPECT_TRUE(LocalizedCaseInsensitiveOrder()("zebra", "\u00f6l"));
    }
    const ScopedLocale german("de_DE");
    EXPECT_TRUE(LocalizedCaseInsensitiveOrder()("\u00f6l", "zebra"));
}

}  // namespace
}  // namespace kelvo
