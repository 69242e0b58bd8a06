#pragma once
// A scratch home folder whose Library the finder tests fill with files and
// folders before looking for leftovers in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test-support/scratch_dir.h"

namespace kelvo::testing {

class LibraryFixture : public ::testing::Test {
protected:
    // Makes a file, or a folder when `relative` ends with "/", below Library.
    void make(const std::string& relative) {
        const std::filesystem::path path = home / ("Library/" + relative);
        if (relative.ends_with('/')) {
            std::filesystem::create_directories(path);
        } else {
            write_file(path, "x");
        }
    }

    // The absolute path of `relative` below Library.
    std::string lib(const std::string& relative) const { return home.str() + "/Library/" + relative; }

    ScratchDir home;
};

}  // namespace kelvo::testing
