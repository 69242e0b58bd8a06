// The cascade shelf: searches one after the other share a set whichever
// thread runs them; only searches at the same time load more.

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/vision/cascade_shelf.h"
#include "platform/vision/opencv_image_requests.h"

namespace kelvo::platform {
namespace {

// Each thread is joined before the next starts and its loan ends with the lambda, so the four
// loans never overlap and one set must serve them all.
TEST(CascadeShelf, SetsFollowLoansAtOnceNotThreads) {
    CascadeShelf shelf(OpenCvImageRequests::kDebianCascades);
    const FaceCascades* first = nullptr;
    for (int t = 0; t < 4; ++t) {
        std::thread([&] {
            auto loan = shelf.borrow();
            ASSERT_TRUE(loan) << loan.error().message;
            EXPECT_FALSE((*loan)->faces.empty());
            EXPECT_FALSE((*loan)->eyes.empty());
            // Kept only as an address to compare with later loans; it is not dereferenced after
            // its own loan has ended.
            if (!first) first = loan->get();
            EXPECT_EQ(loan->get(), first) << "the set back on the shelf is lent again";
        }).join();
    }
    EXPECT_EQ(shelf.sets(), 1u);

    {
        // Both loans live until the block closes, which forces a second set. The borrow after the
        // block then finds sets free, so the count stays at 2.
        auto one = shelf.borrow();
        auto two = shelf.borrow();
        ASSERT_TRUE(one && two);
        EXPECT_NE(one->get(), two->get()) << "a set is never lent twice at once";
        EXPECT_EQ(shelf.sets(), 2u);
    }
    auto again = shelf.borrow();
    ASSERT_TRUE(again);
    EXPECT_EQ(shelf.sets(), 2u);
}

TEST(CascadeShelf, AFolderWithoutCascadesLendsNothingAndKeepsNothing) {
    CascadeShelf shelf((std::filesystem::temp_directory_path() / "no-cascades-here").string());
    // The second attempt shows that a failed load leaves nothing behind that a later borrow could
    // be lent.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto loan = shelf.borrow();
        ASSERT_FALSE(loan);
        EXPECT_NE(loan.error().message.find("haarcascade_frontalface_default.xml"), std::string::npos);
    }
    EXPECT_EQ(shelf.sets(), 0u);
}

}  // namespace
}  // namespace kelvo::platform
