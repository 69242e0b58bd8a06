/*
 * Checks that paths are compared, ordered and split by component rather than as plain strings. The
 * cases work on text alone, and none of them needs the named files to exist.
 */
#include "engine/base/path_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvo::path {
namespace {

TEST(PathComponents, EqualityIgnoresRepeatedTrailingSeparatorsAndDot) {
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"/a/b", "/a//b/", true},
        {"/a/./b", "/a/b", true},
        {"/a/b/.", "/a/b", true},
        {"/a/../b", "/b", false},   // ".." is never resolved
        {"a/b", "/a/b", false},
        {"./a", "a", false},        // a leading "." of a relative path counts
        {"/A", "/a", false},        // bytes, case-sensitive
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(equal(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

// "/usr/libexec" begins with the bytes of "/usr/lib", but its second component is another name.
TEST(PathComponents, StartsWithIsComponentWise) {
    EXPECT_TRUE(starts_with("/usr/lib", "/usr/lib"));
    EXPECT_TRUE(starts_with("/usr/lib/x", "/usr/lib/"));
    EXPECT_FALSE(starts_with("/usr/libexec", "/usr/lib"));
    EXPECT_FALSE(starts_with("/usr", "/usr/lib"));
    EXPECT_TRUE(starts_with("/anything", "/"));
}

// A plain byte sort would put "/a-b" before "/a/b", since '-' (0x2D) is less than '/' (0x2F), and
// so split "/a" from its contents. Comparing components puts "a" before "a-b" and keeps them
// together.
TEST(PathComponents, OrderPutsAFolderRightBeforeItsContents) {
    std::vector<std::string> paths = {"/a-b", "/a/z", "/a", "/a/b", "relative", "/"};
    std::sort(paths.begin(), paths.end(), [](const auto& x, const auto& y) { return less(x, y); });
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/a", "/a/b", "/a/z", "/a-b", "relative"}));
}

// A path of one relative component has no parent, just as the root has none.
TEST(PathComponents, ParentNameExtensionAndJoin) {
    EXPECT_EQ(parent("/a/b/"), "/a");
    EXPECT_EQ(parent("/a"), "/");
    EXPECT_EQ(parent("/"), std::nullopt);
    EXPECT_EQ(parent("a"), std::nullopt);
    EXPECT_EQ(file_name("/a/b.txt"), "b.txt");
    using Name = std::optional<std::string_view>;
    // A final "." is passed over, so "a/." is named "a", but a final ".." leaves no name. With
    // nothing except separators and dots there is none either.
    const std::pair<const char*, Name> names[] = {
        {"/", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"./", std::nullopt}, {"//", std::nullopt},
        {"/a/..", std::nullopt}, {"a/.", "a"}, {"/a//b//", "b"}, {"./a", "a"}, {"a/./", "a"}, {"/a/./.", "a"},
    };
    for (const auto& [p, name] : names) EXPECT_EQ(file_name(p), name) << p;
    EXPECT_EQ(extension("/x/Photos Library.photoslibrary/"), "photoslibrary");
    // A dot that begins the name starts no extension.
    EXPECT_EQ(extension("/x/.photoslibrary"), std::nullopt);
    EXPECT_EQ(extension("/x/archive.tar.gz"), "gz");
    EXPECT_EQ(extension("/x/noext"), std::nullopt);
    EXPECT_EQ(join("/home/me/", "Library"), "/home/me/Library");
    EXPECT_EQ(join("/home/me", "Library"), "/home/me/Library");
    EXPECT_EQ(normalise("//a//b/./c/"), "/a/b/c");
}

}  // namespace
}  // namespace kelvo::path
