#pragma once
// A folder photo library in a scratch folder with the history journal
// beside it, whose clock stands at kNow: the ground of the tests that delete
// photos and journal what moved. The library stamps deletions with the
// system's time unless a test sets `libraryClock` before SetUp.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/journal/journal.h"
#include "platform/photos/folder_photo_platform.h"
#include "test-support/scratch_dir.h"

namespace kelvo::kit {

inline constexpr std::int64_t kNow = 1'800'000'000;

class LibraryJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::testing::write_file(dir / "in/photo.jpg", std::string(1000, 'p'));
        kelvo::testing::write_file(dir / "in/clip.mov", std::string(3000, 'm'));
        std::filesystem::create_directories(dir / "data");
        auto opened = platform::FolderPhotoPlatform::open((dir / "Lib.photoslibrary").string(),
                                                          [](const std::string&) { return true; }, libraryClock);
        ASSERT_TRUE(opened.has_value());
        library = std::move(*opened);
    }

    // A photo of one file, or a Live Photo of two; its id.
    std::string add(bool live = false) {
        platform::FolderAssetSpec spec;
        spec.resources.push_back({platform::photo_values::kResourcePhoto, "IMG.JPG", (dir / "in/photo.jpg").string(),
                                  false, 0});
        if (live)
            spec.resources.push_back({platform::photo_values::kResourcePairedVideo, "IMG.MOV",
                                      (dir / "in/clip.mov").string(), false, 0});
        auto ids = library->addAssets({spec});
        EXPECT_TRUE(ids.has_value());
        return ids->front();
    }

    kelvo::testing::ScratchDir dir;
    platform::LibraryClock libraryClock = platform::system_library_time;
    std::unique_ptr<platform::FolderPhotoPlatform> library;
    Journal journal{(dir / "data/journal.jsonl").string(), Clock{[] { return kNow; }}};
};

}  // namespace kelvo::kit
