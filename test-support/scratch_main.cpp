// The main of every test executable. Before any test runs, HOME and the XDG
// folders are pointed into a fresh temporary root, so nothing a test does can
// reach the person's home folder, their Trash or their settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "test-support/scratch_dir.h"

namespace kelvo::testing {

namespace {
std::filesystem::path g_root;
}

const std::filesystem::path& scratch_root() { return g_root; }

}  // namespace kelvo::testing

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = (fs::path(tmp && *tmp ? tmp : "/tmp") / "kelvo-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    // Resolve it: path comparisons in the engine are textual, and a test that
    // compares a walked path against this root must see the same spelling.
    fs::path root = fs::canonical(tmpl);
    kelvo::testing::g_root = root;
    fs::create_directories(root / "home");
    fs::create_directories(root / "xdg-data");
    fs::create_directories(root / "xdg-config");
    fs::create_directories(root / "xdg-cache");
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "xdg-data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "xdg-config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "xdg-cache").c_str(), 1);
    ::setenv("TMPDIR", root.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    kelvo::testing::remove_tree(root);
    return rc;
}
