#include "engine/base/populate_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace kelvo::memory {
namespace {

// The room is raw storage past the elements: preparing it, small or large
// enough for the workers to write it together, must leave every element as
// it was and the vector usable.
TEST(PopulatePages, RoomPastTheElementsLeavesThemIntact) {
    for (const std::size_t room_bytes : {kBytesWorthPopulating, kBytesToTouchTogether + 4096}) {
        SCOPED_TRACE(room_bytes);
        std::vector<std::uint64_t> items(1000);
        std::iota(items.begin(), items.end(), 1);
        items.reserve(items.size() + room_bytes / sizeof(std::uint64_t));
        populate_room(items, items.size(), items.capacity());
        for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(items[i], i + 1);
        items.resize(items.capacity(), 7);
        EXPECT_EQ(items[999], 1000u);
        EXPECT_EQ(items.back(), 7u);
    }
}

}  // namespace
}  // namespace kelvo::memory
