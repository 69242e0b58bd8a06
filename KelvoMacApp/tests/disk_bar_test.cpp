// The disk bar's amounts, percentage, legend and accessible label.
#include <gtest/gtest.h>

#include <QAccessible>

#include "KelvoMacApp/pages/overview/disk_bar.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

constexpr std::uint64_t GB = 1'000'000'000;

TEST(DiskBarFigures, SplitsUsedSpaceAndRoundsHalvesUp) {
    struct Case {
        DiskInfo disk;
        std::uint64_t cleanable;
        std::uint64_t usedOnly;
        std::uint64_t cleanableShown;
        std::uint64_t purgeable;
        int percent;
    };
    std::vector<Case> cases{
        {{0, 0, 0, {}}, 0, 0, 0, 0, 0},                                  // total 0
        {{100, 200, 200, {}}, 5, 0, 0, 0, 0},                            // available above total
        {{1000, 375, 375, {}}, 0, 625, 0, 0, 63},                        // 62.5 % reads 63
        {{1000, 400, 500, {}}, 50, 450, 50, 100, 60},                    // purgeable comes out of used
        {{1000, 400, 400, {}}, 900, 0, 600, 0, 60},                      // cleanable capped at used net
        {{100 * GB, 10 * GB, 5 * GB, {}}, 0, 90 * GB, 0, 0, 90},         // important below available: no purgeable
    };
    for (const auto& c : cases) {
        DiskBarFigures figures = diskBarFigures(c.disk, c.cleanable);
        EXPECT_EQ(figures.usedOnly, c.usedOnly) << c.disk.total;
        EXPECT_EQ(figures.cleanableShown, c.cleanableShown) << c.disk.total;
        EXPECT_EQ(figures.purgeable, c.purgeable) << c.disk.total;
        EXPECT_EQ(figures.percentUsed, c.percent) << c.disk.total;
    }
    EXPECT_EQ(diskBarFigures({0, 0, 0, {}}, 0).level, DiskLevel::healthy);
}

TEST(DiskBar, LegendListsOnlyWhatAppliesAndReadsAsOneElement) {
    testing::WidgetFixture f;
    f.build();
    DiskBar plain(*f.theme, {500 * GB, 200 * GB, 200 * GB, {}}, 0);
    EXPECT_EQ(plain.legend(), (QStringList{"Used 300 GB", "Free 200 GB"}));
    DiskBar full(*f.theme, {500 * GB, 30 * GB, 40 * GB, {}}, 2 * GB);
    EXPECT_EQ(full.legend(), (QStringList{"Used 458 GB", "Can be cleaned 2 GB", "Purgeable 10 GB", "Free 30 GB"}));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&full);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name),
              "Startup disk, 30 GB free of 500 GB. Your disk is filling up. Worth a clean-up soon.");
    EXPECT_EQ(face->text(QAccessible::Value), "94% used");
    EXPECT_GT(full.sizeHint().height(), plain.sizeHint().height()) << "a filling disk adds the level line";
}

}  // namespace
}  // namespace kelvo::app
