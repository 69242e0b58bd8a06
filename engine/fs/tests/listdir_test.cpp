#include "engine/fs/listdir.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/fs/fsmeta.h"
#include "engine/fs/unique_fd.h"
#include "engine/tests/placeholder_marks.h"
#include "test-support/fixture_tree.h"
#include "test-support/no_access_override.h"
#include "test-support/scratch_dir.h"

namespace kelvo::listdir {
namespace {

using kelvo::testing::build_fixture_tree;
using kelvo::testing::ScratchDir;

std::map<std::string, fsmeta::FileFacts> by_name(const std::vector<Entry>& entries) {
    std::map<std::string, fsmeta::FileFacts> out;
    for (const Entry& e : entries) EXPECT_TRUE(out.emplace(e.name, e.facts).second) << "listed twice: " << e.name;
    return out;
}

TEST(ListdirTest, EmptyFolderListsNothing) {
    ScratchDir dir;
    auto entries = list(dir.str());
    ASSERT_TRUE(entries.has_value()) << entries.error().text();
    EXPECT_TRUE(entries->empty());
}

TEST(ListdirTest, FolderLargerThanOneBufferListsEveryEntryOnce) {
    ScratchDir dir;
    // Long names make each record large, so the listing needs several reads.
    const std::string stem(200, 'n');
    const int count = 2000;
    std::vector<kelvo::testing::FixtureEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back(kelvo::testing::file(stem + std::to_string(i), 0));
    build_fixture_tree(dir.path(), entries);
    ASSERT_GT(count * (stem.size() + 24), kListingBufferBytes);

    auto listed = list(dir.str());
    ASSERT_TRUE(listed.has_value()) << listed.error().text();
    const auto names = by_name(*listed);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_TRUE(names.contains(stem + std::to_string(i))) << i;
}

// A walk lists folder after folder into one vector: a later, smaller
// listing takes the first entries, and the count says where it ends; a
// larger one grows the vector past what is left of the earlier ones.
TEST(ListdirTest, AReusedVectorHoldsTheNewListingFirst) {
    ScratchDir dir;
    std::vector<kelvo::testing::FixtureEntry> tree{kelvo::testing::folder("small/sub"),
                                                   kelvo::testing::file("small/x", 3)};
    for (int i = 0; i < 40; ++i) tree.push_back(kelvo::testing::file("big/a name past the short-string room " + std::to_string(i), 1));
    // Large enough for its facts to be read by several threads.
    for (int i = 0; i < 1500; ++i) tree.push_back(kelvo::testing::file("huge/" + std::string(100, 'h') + std::to_string(i), 1));
    build_fixture_tree(dir.path(), tree);
    std::vector<Entry> reused;
    for (const char* folder : {"small", "big", "huge", "small", "huge", "big"}) {
        const std::string path = dir.str() + "/" + folder;
        const UniqueFd opened(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const auto count = list_open_into(opened.get(), path, reused);
        ASSERT_TRUE(count.has_value()) << count.error().text();
        const auto fresh = list(path);
        ASSERT_TRUE(fresh.has_value());
        ASSERT_EQ(*count, fresh->size()) << folder;
        EXPECT_EQ(by_name({reused.begin(), reused.begin() + static_cast<std::ptrdiff_t>(*count)}), by_name(*fresh))
            << folder;
    }
}

TEST(ListdirTest, FactsOfEachKindOfEntry) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {
        kelvo::testing::file("data.bin", 100 * 1024),
        kelvo::testing::folder("sub"),
        kelvo::testing::file("sub/inner", 10),
        kelvo::testing::symbolic_link("link", "data.bin"),
        kelvo::testing::hard_link("sub/data-again", "data.bin"),
    });
    auto listed = list(dir.str());
    ASSERT_TRUE(listed.has_value());
    const auto entries = by_name(*listed);
    ASSERT_EQ(entries.size(), 3u);

    // A file: exactly the facts a no-follow status read gives, link count 2.
    const auto data = fsmeta::read((dir / "data.bin").string());
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(entries.at("data.bin"), *data);
    EXPECT_EQ(entries.at("data.bin").nlink, 2u);
    EXPECT_GE(entries.at("data.bin").allocated, 100u * 1024);

    // A link is described as itself, never as its target.
    const auto& link = entries.at("link");
    EXPECT_TRUE(link.is_symlink);
    EXPECT_FALSE(link.is_dir);
    EXPECT_NE(link.ino, data->ino);
    EXPECT_EQ(link, *fsmeta::read((dir / "link").string()));

    // A folder always reads allocation 0 and link count 1, on the same device
    // as a status read of it reports.
    const auto& sub = entries.at("sub");
    const auto sub_stat = fsmeta::read((dir / "sub").string());
    ASSERT_TRUE(sub_stat.has_value());
    EXPECT_TRUE(sub.is_dir);
    EXPECT_EQ(sub.allocated, 0u);
    EXPECT_EQ(sub.nlink, 1u);
    EXPECT_EQ(sub.dev, sub_stat->dev);
    EXPECT_EQ(sub.ino, sub_stat->ino);
    EXPECT_EQ(sub.mtime, sub_stat->mtime);

    // The second name of the hard-linked file reports the same link count.
    auto inner = list((dir / "sub").string());
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(by_name(*inner).at("data-again").nlink, 2u);
}

// A folder whose first read fills more than half the buffer has its names
// read first and its entries' facts read by several threads: each entry must
// still get its own facts, by the same rules, in listing order.
TEST(ListdirTest, ALargeFolderGetsEachEntrysOwnFactsInListingOrder) {
    ScratchDir dir;
    const std::string stem(100, 'e');
    std::vector<kelvo::testing::FixtureEntry> tree{kelvo::testing::file("target", 5000)};
    for (int i = 0; i < 1500; ++i) {
        const std::string name = stem + std::to_string(i);
        switch (i % 4) {
            case 0: tree.push_back(kelvo::testing::file(name, static_cast<std::uint64_t>(i) * 37)); break;
            case 1: tree.push_back(kelvo::testing::folder(name)); break;
            case 2: tree.push_back(kelvo::testing::symbolic_link(name, "target")); break;
            default: tree.push_back(kelvo::testing::hard_link(name, "target")); break;
        }
    }
    build_fixture_tree(dir.path(), tree);
    ASSERT_GT(1500 * (stem.size() + 24), kListingBufferBytes / 2);

    auto listed = list(dir.str());
    ASSERT_TRUE(listed.has_value()) << listed.error().text();
    ASSERT_EQ(listed->size(), 1501u);
    // Listing order is the order the system returns the names in.
    std::vector<std::string> in_order;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) in_order.push_back(entry.path().filename());
    for (std::size_t i = 0; i < listed->size(); ++i) {
        const Entry& entry = (*listed)[i];
        EXPECT_EQ(entry.name, in_order[i]);
        auto expected = fsmeta::read((dir / entry.name).string());
        ASSERT_TRUE(expected.has_value()) << entry.name;
        if (expected->is_dir) {
            expected->allocated = 0;
            expected->nlink = 1;
        }
        EXPECT_EQ(entry.facts, *expected) << entry.name;
    }
}

TEST(ListdirTest, NamesKeepTheirExactBytes) {
    ScratchDir dir;
    const std::string raw = "caf\xe9-\xff\xfe";
    build_fixture_tree(dir.path(), {kelvo::testing::file(raw, 1)});
    auto listed = list(dir.str());
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().name, raw);
}

TEST(ListdirTest, CloudPlaceholderIsMarkedDataless) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {kelvo::testing::file("remote.doc", 8192), kelvo::testing::file("local.doc", 8192)});
    auto listed = [&] {
        kelvo::testing::PlaceholderMarks marks;
        marks.mark((dir / "remote.doc").string());
        return list(dir.str());
    }();
    ASSERT_TRUE(listed.has_value());
    const auto entries = by_name(*listed);
    EXPECT_TRUE(entries.at("remote.doc").dataless);
    EXPECT_GT(entries.at("remote.doc").allocated, 0u);  // whatever the system reports
    EXPECT_FALSE(entries.at("local.doc").dataless);
}

TEST(ListdirTest, FailuresCarryTheSystemError) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {kelvo::testing::file("plain", 10)});
    struct Case {
        std::string path;
        IoErrorKind kind;
        int os_error;
    };
    const std::vector<Case> cases = {
        {(dir / "plain").string(), IoErrorKind::Other, ENOTDIR},
        {(dir / "missing").string(), IoErrorKind::NotFound, ENOENT},
        {dir.str() + std::string("\0x", 2), IoErrorKind::InvalidInput, 0},
    };
    for (const Case& c : cases) {
        auto listed = list(c.path);
        ASSERT_FALSE(listed.has_value()) << c.path;
        EXPECT_EQ(listed.error().kind, c.kind) << c.path;
        EXPECT_EQ(listed.error().os_error, c.os_error) << c.path;
        if (c.os_error != 0) {
            EXPECT_EQ(listed.error().message, os_error_text(c.os_error));
            EXPECT_EQ(listed.error().path, c.path);
        } else {
            EXPECT_EQ(listed.error().message, "NUL in path");
        }
    }
}

TEST(ListdirTest, AFolderThatCanBeReadButNotSearchedIsAFailureNotEmpty) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {kelvo::testing::folder("readable-only", 0644), kelvo::testing::file("readable-only/big", 3000)});
    // Root could examine the entries anyway; this thread gives up that power.
    const kelvo::testing::NoAccessOverride as_plain_owner;
    auto listed = list((dir / "readable-only").string());
    ASSERT_FALSE(listed.has_value());
    EXPECT_EQ(listed.error().os_error, EACCES);
}

}  // namespace
}  // namespace kelvo::listdir
