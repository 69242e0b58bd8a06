/*
 * Checks that addresses starting with an x-apple scheme are recognised as foreign and refused by
 * openAddress. Addresses that merely contain x-apple later on, and the empty one, are only
 * classified and not opened, so the test starts nothing.
 */
#include <gtest/gtest.h>

#include "platform/desktop/qt/desktop_workspace.h"

namespace kelvo::platform {
namespace {

TEST(DesktopWorkspace, ForeignSettingsAddressesStartNothing) {
    DesktopWorkspace workspace;
    for (const char* address : {"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles",
                                "x-apple.systempreferences:", "x-apple-helpviewer://x"}) {
        EXPECT_TRUE(isForeignSettingsAddress(address)) << address;
        EXPECT_FALSE(workspace.openAddress(address)) << address;
    }
    for (const char* address : {"https://example.org/x-apple", "file:///tmp/x-apple", ""}) {
        EXPECT_FALSE(isForeignSettingsAddress(address)) << address;
    }
}

}  // namespace
}  // namespace kelvo::platform
