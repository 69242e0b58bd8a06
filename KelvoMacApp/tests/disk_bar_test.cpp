// The disk bar's amounts, percentage, legend and its places, and accessible label.
#include <gtest/gtest.h>

#include <QAccessible>

#include "KelvoMacApp/model/disk_probe.h"
#include "KelvoMacApp/pages/overview/disk_bar.h"
#include "KelvoMacApp/pages/overview/disk_bar_legend.h"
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
    // In the fourth case 600 of 1000 are used. Purgeable is 500 − 400 = 100, which leaves 500,
    // split into 450 used and 50 cleanable. The percentage still counts all 600, so it reads 60.
    // In the fifth, 900 cleanable is cut to the 600 in use, leaving 0 for plain used.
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
    // An unknown total must not raise a warning level, though nothing is available.
    EXPECT_EQ(diskBarFigures({0, 0, 0, {}}, 0).level, DiskLevel::healthy);
}

// A volume of 1,000 blocks of 4 KiB: 400 used, 600 free of which 50 are
// reserved for root, as ext4 keeps 5 %.
int reservedVolume(const char*, struct statvfs* into) {
    *into = {};
    // statvfs counts its blocks in units of f_frsize. Both sizes are equal here, so the amounts
    // below are plain multiples of 4096.
    into->f_frsize = 4096;
    into->f_bsize = 4096;
    into->f_blocks = 1000;
    into->f_bfree = 600;
    into->f_bavail = 550;
    return 0;
}

// The reserved blocks are neither used nor free for the person: counted as
// used, a half-empty disk read nearly full.
TEST(DiskBarFigures, ReservedBlocksAreNeitherUsedNorFree) {
    // The reader is passed in, so the result doesn't depend on the disk of the machine that runs
    // the test.
    auto disk = readDiskInfo("/", reservedVolume);
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->available, 550u * 4096);
    // 1000 blocks less the 600 − 550 = 50 reserved ones leaves 950.
    EXPECT_EQ(disk->total, 950u * 4096) << "blocks minus reserved";
    DiskBarFigures figures = diskBarFigures(*disk, 100u * 4096);
    // 1000 − 600 = 400 blocks are in use: 100 of them cleanable, 300 plain used.
    EXPECT_EQ(figures.usedOnly + figures.cleanableShown, 400u * 4096) << "used is blocks minus free, as df says";
    // In blocks: 300 used, 100 cleanable, none purgeable and 550 available make 950. Were the
    // reserved blocks left in the total, the bar would have a gap of 50.
    EXPECT_EQ(figures.usedOnly + figures.cleanableShown + figures.purgeable + disk->available, disk->total)
        << "the bar's parts add up";
    EXPECT_EQ(figures.percentUsed, 42);  // 400 of 950
    // A failed call gives no value at all, not a disk of size 0.
    EXPECT_EQ(readDiskInfo("/", [](const char*, struct statvfs*) { return -1; }), std::nullopt);
}

// The four entries of a filling disk and "55% used", about as wide as the
// caption font draws them.
const std::vector<double> kFourEntries{72, 118, 98, 70};
constexpr double kPercent = 58;

TEST(DiskBarLegend, PartsNeverOverlapOrLeaveTheBarAtAnyWidth) {
    // The walk starts at 0 because a bar can be asked for its places before it has a width; the
    // results must stay within bounds there too.
    for (double width = 0; width <= 1200; width += 7) {
        LegendPlaces places = placeLegend(kFourEntries, kPercent, width);
        ASSERT_EQ(places.entries.size(), kFourEntries.size());
        std::vector<QRectF> parts = places.entries;
        // The percentage joins the list as a fifth part, so it has to meet the same limits and
        // keep clear of the entries.
        parts.push_back(places.percent);
        for (std::size_t a = 0; a < parts.size(); ++a) {
            EXPECT_GE(parts[a].left(), 0) << width;
            EXPECT_LE(parts[a].right(), width) << width;
            EXPECT_LE(parts[a].bottom(), places.height) << width;
            // Rectangles that only share an edge don't count as intersecting, so parts may touch.
            for (std::size_t b = a + 1; b < parts.size(); ++b)
                EXPECT_FALSE(parts[a].intersects(parts[b])) << "parts " << a << " and " << b << " at " << width;
        }
        for (std::size_t a = 1; a < places.entries.size(); ++a) {
            const QRectF& before = places.entries[a - 1];
            const QRectF& after = places.entries[a];
            // Each entry lies on a lower line than the one before it, or on the same line further
            // right.
            EXPECT_TRUE(after.top() > before.top() || (after.top() == before.top() && after.left() > before.left()))
                << "reading order at " << width;
        }
    }
}

TEST(DiskBarLegend, WrapsOnlyWhenShortAndCutsAnEntryWiderThanALine) {
    LegendPlaces wide = placeLegend(kFourEntries, kPercent, 700);
    EXPECT_EQ(wide.height, kLegendLine) << "one line where everything fits";
    // An entry's width is its swatch plus its text, so nothing was shortened to fit.
    for (std::size_t a = 0; a < kFourEntries.size(); ++a)
        EXPECT_EQ(wide.entries[a].width(), kLegendSwatch + kFourEntries[a]) << "whole texts";

    LegendPlaces narrow = placeLegend(kFourEntries, kPercent, 300);
    EXPECT_GT(narrow.height, kLegendLine);
    EXPECT_EQ(narrow.entries.front().top(), 0) << "the first line keeps what fits beside the percentage";

    LegendPlaces tiny = placeLegend({500}, kPercent, 100);
    // The percentage takes 58 of the 100, so the entry moves to the second line, which begins 4
    // below the first.
    EXPECT_EQ(tiny.entries[0].top(), kLegendLine + 4) << "no room beside the percentage";
    // On a line of its own the entry may use the full width of 100, and no more.
    EXPECT_EQ(tiny.entries[0].width(), 100) << "cut to the line; the text is elided";
}

TEST(DiskBar, LegendListsOnlyWhatAppliesAndReadsAsOneElement) {
    testing::WidgetFixture f;
    f.build();
    DiskBar plain(*f.theme, {500 * GB, 200 * GB, 200 * GB, {}}, 0);
    // Nothing is cleanable and both free figures are equal, so those two entries are left out
    // instead of reading 0.
    EXPECT_EQ(plain.legend(), (QStringList{"Used 300 GB", "Free 200 GB"}));
    DiskBar full(*f.theme, {500 * GB, 30 * GB, 40 * GB, {}}, 2 * GB);
    // 470 GB are in use. Purgeable is 40 − 30 = 10 and cleanable 2, which leaves 458 as plain
    // used; the four entries add up to 500.
    EXPECT_EQ(full.legend(), (QStringList{"Used 458 GB", "Can be cleaned 2 GB", "Purgeable 10 GB", "Free 30 GB"}));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&full);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name),
              "System disk, 30 GB free of 500 GB. Your disk is filling up. Worth a clean-up soon.");
    // The percentage is 470 of 500, so cleanable and purgeable space count as used here.
    EXPECT_EQ(face->text(QAccessible::Value), "94% used");
    EXPECT_GT(full.sizeHint().height(), plain.sizeHint().height()) << "a filling disk adds the level line";
}

// Every agent's status call reads the disk again, a few bytes off each time:
// the bar repaints only when what it draws at its width changed.
TEST(DiskBar, NewFiguresRepaintOnlyWhenWhatIsDrawnChanges) {
    testing::WidgetFixture f;
    f.build();
    const DiskInfo start{500 * GB, 200 * GB, 200 * GB, {}};
    const std::uint64_t junk = 2 * GB;
    struct Case {
        const char* what;
        DiskInfo disk;
        std::uint64_t cleanable;
        bool repaints;
    };
    // From the starting figures the legend reads 298 GB used, 2 GB cleanable and 200 GB free. A
    // change of a few KiB disappears in the rounding and in the bar's pixels, while a new or
    // dropped entry changes the drawing.
    const std::vector<Case> cases{
        {"the same figures", start, junk, false},
        {"4 KiB less free", {500 * GB, 200 * GB - 4096, 200 * GB - 4096, {}}, junk, false},
        {"a snapshot count, which the bar doesn't show", {500 * GB, 200 * GB, 200 * GB, 3}, junk, false},
        {"a byte more junk", start, junk + 1, false},
        {"50 GB less free", {500 * GB, 150 * GB, 150 * GB, {}}, junk, true},
        {"more junk found", start, 5 * GB, true},
        {"no junk left", start, 0, true},
        {"purgeable space", {500 * GB, 200 * GB, 210 * GB, {}}, junk, true},
        {"a full disk", {500 * GB, 5 * GB, 5 * GB, {}}, junk, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a new bar with the same figures, so no case builds on the one
        // before.
        DiskBar bar(*f.theme, start, junk);
        // The bar needs its width before setDisk(), since whether a change can be seen depends on
        // how many pixels it covers.
        bar.resize(600, bar.heightForWidth(600));
        // setDisk() returns whether the new figures led to a repaint.
        EXPECT_EQ(bar.setDisk(c.disk, c.cleanable), c.repaints) << c.what;
        // A bar built directly from the new figures is the reference. Even where setDisk() skips
        // the repaint, the legend, height and accessible texts must match it.
        DiskBar fresh(*f.theme, c.disk, c.cleanable);
        EXPECT_EQ(bar.legend(), fresh.legend()) << c.what << ": the legend follows";
        EXPECT_EQ(bar.accessibleValue(), fresh.accessibleValue()) << c.what;
        EXPECT_EQ(bar.heightForWidth(600), fresh.heightForWidth(600)) << c.what;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&bar)->text(QAccessible::Name),
                  QAccessible::queryAccessibleInterface(&fresh)->text(QAccessible::Name))
            << c.what;
    }
}

}  // namespace
}  // namespace kelvo::app
