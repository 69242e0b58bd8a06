/*
 * Runs scan_tree on real folders and checks the node table, the totals and the counters it gives
 * back. Expected sizes come from the allocation the file system reports, because the blocks a file
 * takes differ between systems. Two accounting rules run through the tests: the walked root adds
 * its own allocation while plain folders below it add nothing for themselves, and a file can count
 * in the totals without having a node. Further tests cancel the walk, close folders to it, lead it
 * to another volume and take it past the path length limit.
 */
#include "engine/tree/scan_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/tree/tests/walk_reference.h"
#include "engine/tests/placeholder_marks.h"
#include "engine/tree/tests/walk_test_support.h"
#include "test-support/fixture_tree.h"
#include "engine/tree/path_size.h"
#include "test-support/deep_chain.h"
#include "test-support/scratch_dir.h"

namespace kelvo::tree {
namespace {

using kelvo::testing::build_fixture_tree;
using kelvo::testing::file;
using kelvo::testing::folder;
using kelvo::testing::hard_link;
using kelvo::testing::ScratchDir;
using kelvo::testing::symbolic_link;
using testing::allocation_of;
using testing::inode_of;
using testing::nodes_by_path;
using testing::walk;

// The 64-bit type makes products such as 3 * MiB 64-bit too, so they match the byte counts they
// are compared with.
constexpr std::uint64_t MiB = 1024 * 1024;

// Root may open folders whose permission bits forbid it, so tests of closed folders must expect
// another result or skip when this holds.
bool running_as_root() { return ::geteuid() == 0; }

// The bytes of a folder's children are never more than the folder's own.
void expect_sizes_add_up(const Tree& tree) {
    // The check is "at least" and not "equal" because files below the size minimum have no node. A
    // folder with a 2 MiB file and a 4096-byte file shows one child of 2 MiB while its own total
    // holds both.
    for (const Node& n : tree.nodes) {
        std::uint64_t sum = 0;
        for (NodeId c : n.children) sum += tree.nodes[c].bytes;
        EXPECT_GE(n.bytes, sum) << n.name;
    }
}

TEST(ScanTreeTest, AwkwardTreeAgreesWithASerialWalk) {
    ScratchDir dir;
    // With a folder wide enough that its entries' facts are read by several
    // workers and its children placed in the table in slices.
    auto fixture = kelvo::testing::awkward_fixture();
    // Index 17 creates wide/w17, so the inner.bin added below goes into a folder that is already
    // among the 4200. The 100-byte file next to them is too small for a node, which is why the
    // child count checked later is exactly 4200.
    for (int i = 0; i < 4200; ++i) fixture.push_back(kelvo::testing::folder("wide/w" + std::to_string(i)));
    fixture.push_back(kelvo::testing::file("wide/w17/inner.bin", 2 * 1024 * 1024));
    fixture.push_back(kelvo::testing::file("wide/small", 100));
    build_fixture_tree(dir.path(), fixture);
    const std::string root = dir.str();
    const auto reference = testing::reference_walk(root);

    WalkCounters counters;
    auto tree = scan_tree(root, WalkOptions{}, CancelToken{}, counters, {});
    ASSERT_TRUE(tree.has_value()) << tree.error().text();
    // The root path is kept as it was given. The top node carries that full path as its name too,
    // while nodes below it hold a single path component.
    EXPECT_EQ(tree->root, root);
    EXPECT_FALSE(tree->cancelled);
    expect_sizes_add_up(*tree);

    const Node& top = tree->nodes[0];
    const auto& ref_top = reference.folders.at(root);
    EXPECT_EQ(top.name, root);
    EXPECT_EQ(top.kind, NodeKind::Folder);
    EXPECT_EQ(top.bytes, reference.root_bytes);
    EXPECT_EQ(top.files, ref_top.files);
    EXPECT_EQ(top.mtime, ref_top.mtime);
    EXPECT_EQ(counters.files.load(), top.files);
    // The file has two names in the tree. One sighting is counted and the other is skipped, so the
    // skipped bytes equal one allocation of the file.
    EXPECT_EQ(tree->hard_link_bytes_skipped, allocation_of(root + "/media/shared.mov"));
    EXPECT_EQ(tree->cloud_placeholders, 0u);

    // Every walked folder matches the serial walk: its files and times exactly,
    // its bytes up to which sighting of the hard-linked file came first.
    std::uint64_t walked_folders = 0;
    for (NodeId id = 0; id < tree->nodes.size(); ++id) {
        const Node& n = tree->nodes[id];
        // Everything but a file node is compared here, so packages, the photo library and the
        // closed folder take part and are included in walked_folders.
        if (n.kind == NodeKind::File) continue;
        ++walked_folders;
        const std::string path = *tree->path_of(id);
        ASSERT_TRUE(reference.folders.contains(path)) << path;
        const auto& ref = reference.folders.at(path);
        EXPECT_EQ(n.files, ref.files) << path;
        EXPECT_EQ(n.mtime, ref.mtime) << path;
        EXPECT_LE(n.bytes, ref.bytes) << path;
        // The scan may charge the hard-linked file to a different folder than the serial walk did.
        // The lower bound therefore takes off the linked bytes: with 10 MiB in the reference, 4
        // MiB of them linked, a total from 6 to 10 MiB is accepted.
        EXPECT_GE(n.bytes, ref.bytes - ref.linked_bytes) << path;
        // Access times are kept for file nodes; a folder has 0 here.
        EXPECT_EQ(n.atime, 0) << path;
    }

    const auto ids = nodes_by_path(*tree);
    // Both at() calls throw when the path has no node, so a missing entry fails the test instead
    // of reading some other node.
    auto kind_of = [&](const std::string& relative) { return tree->nodes.at(ids.at(root + "/" + relative)).kind; };
    EXPECT_EQ(kind_of("Apps/Tool.app"), NodeKind::Package);
    EXPECT_EQ(kind_of("Pictures/Photos Library.photoslibrary"), NodeKind::PhotosLibrary);
    EXPECT_EQ(kind_of("docs/big.bin"), NodeKind::File);
    EXPECT_EQ(kind_of("docs/empty"), NodeKind::Folder);
    EXPECT_EQ(kind_of("wide/w17/inner.bin"), NodeKind::File);
    EXPECT_EQ(tree->nodes.at(ids.at(root + "/wide")).children.size(), 4200u);
    EXPECT_EQ(kind_of("closed"), running_as_root() ? NodeKind::Folder : NodeKind::Unreadable);
    EXPECT_EQ(tree->unreadable_folders, running_as_root() ? 0u : 1u);
    // The counter is updated during the walk and the tree field is part of the result, so the two
    // have to agree once the walk is done.
    EXPECT_EQ(counters.unreadable.load(), tree->unreadable_folders);
    // Folders inside the package and the library were measured, not shown.
    EXPECT_EQ(walked_folders + 4, counters.folders.load());
    for (const char* whole : {"Apps/Tool.app", "Pictures/Photos Library.photoslibrary"}) {
        const Node& n = tree->nodes.at(ids.at(root + "/" + whole));
        EXPECT_TRUE(n.children.empty()) << whole;
        // The files inside still count although the node has no children, so a package's total
        // cannot be rebuilt from the table.
        EXPECT_EQ(n.files, 2u) << whole;
    }
    // Small files, the sparse file and links have no node; the links are not followed.
    for (const char* none : {"docs/report.txt", "docs/sparse.img", "media/to-big", "media/to-docs/big.bin"}) {
        EXPECT_FALSE(ids.contains(root + "/" + none)) << none;
    }
    // Exactly one of the two names of the hard-linked file has a node.
    EXPECT_NE(ids.contains(root + "/media/shared.mov"), ids.contains(root + "/docs/shared-again.mov"));
}

TEST(ScanTreeTest, NamesThatAreNotUtf8AreWalkedUnderTheirRealPaths) {
    ScratchDir dir;
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8. The hyphen also ends the second hex
    // escape, which would otherwise take in any hex digits that followed it.
    const std::string odd = "\xff\xfe-not-utf8";
    build_fixture_tree(dir.path(), {file(odd + "/inside.bin", 2 * MiB), file(odd + "/small", 4096)});
    const std::string root = dir.str();
    auto tree = walk(root);
    ASSERT_TRUE(tree.has_value());
    const auto ids = nodes_by_path(*tree);
    const std::string folder_path = root + "/" + odd;
    ASSERT_TRUE(ids.contains(folder_path));
    const Node& n = tree->nodes[ids.at(folder_path)];
    EXPECT_EQ(n.name, odd);
    EXPECT_EQ(n.files, 2u);
    // The folder's own allocation is not part of this sum, because it lies below the root.
    EXPECT_EQ(n.bytes, allocation_of(folder_path + "/inside.bin") + allocation_of(folder_path + "/small"));
    // The 4096-byte file is counted in the two lines above but falls under the default size
    // minimum, so inside.bin is the single child.
    ASSERT_EQ(n.children.size(), 1u);
    const auto child_path = tree->path_of(n.children[0]);
    ASSERT_TRUE(child_path.has_value());
    // Reading the file through the joined path shows that the name bytes went through the walk
    // unchanged. A name converted to replacement characters would lead to no file.
    EXPECT_TRUE(fsmeta::read(*child_path).has_value()) << "the path of the node names no file";
}

TEST(ScanTreeTest, RootThatIsNotAFolderIsOneFileNode) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("data.bin", 3 * MiB), folder("sub"), symbolic_link("to-sub", "sub"),
                                    file("sub/inner.bin", 2 * MiB)});
    // The second root is a link to a folder. It is not followed, so inner.bin stays out of the
    // result and the node has the size and times of the link itself.
    for (const char* name : {"data.bin", "to-sub"}) {
        const std::string root = dir.str() + "/" + name;
        WalkCounters counters;
        auto tree = scan_tree(root, WalkOptions{}, CancelToken{}, counters, {});
        ASSERT_TRUE(tree.has_value()) << name;
        ASSERT_EQ(tree->nodes.size(), 1u) << name;
        const Node& n = tree->nodes[0];
        const auto facts = fsmeta::read(root);
        EXPECT_EQ(n.kind, NodeKind::File) << name;
        EXPECT_EQ(n.name, root);
        EXPECT_EQ(n.bytes, facts->allocated) << name;
        EXPECT_EQ(n.files, 1u);
        EXPECT_EQ(n.mtime, facts->mtime);
        EXPECT_EQ(n.atime, facts->atime);
        // No folder is walked for such a root, so both counters stay at 0 even though the node
        // itself reports one file.
        EXPECT_EQ(counters.folders.load(), 0u);
        EXPECT_EQ(counters.files.load(), 0u);
    }
}

TEST(ScanTreeTest, RootThatCannotBeReadFails) {
    ScratchDir dir;
    auto missing = walk(dir.str() + "/missing");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::NotFound);
    EXPECT_EQ(missing.error().message, os_error_text(ENOENT));

    // The explicit length is needed, since a string built from the literal alone would end at the
    // NUL and be empty. If such a path reached a system call, it would be cut at the NUL and name
    // the existing scratch folder, so the walk has to refuse it first.
    auto with_nul = walk(dir.str() + std::string("\0/x", 3));
    ASSERT_FALSE(with_nul.has_value());
    EXPECT_EQ(with_nul.error().message, "NUL in path");
}

TEST(ScanTreeTest, RootIsAlwaysAPlainFolder) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("Tool.app/Contents/big.bin", 2 * MiB)});
    const std::string root = dir.str() + "/Tool.app";
    WalkOptions options;
    // The root is named in both lists and also has a package extension. None of the three takes
    // effect, because the path the caller asked for is walked in any case; the same name below a
    // root would become a single closed node.
    options.skip = {root};
    options.locked = {root};
    auto tree = walk(root, options);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->nodes[0].kind, NodeKind::Folder);
    EXPECT_EQ(tree->nodes.size(), 3u);  // the root, Contents, big.bin
    EXPECT_EQ(tree->nodes[0].bytes, allocation_of(root) + allocation_of(root + "/Contents/big.bin"));
}

TEST(ScanTreeTest, OnlyFoldersAreClassifiedByExtension) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {
        file("Installer.pkg", 2 * MiB),
        file("Shout.APP/bin", 4096),
        file(".app/inside.bin", 2 * MiB),
    });
    auto tree = walk(dir.str());
    ASSERT_TRUE(tree.has_value());
    const auto ids = nodes_by_path(*tree);
    EXPECT_EQ(tree->nodes[ids.at(dir.str() + "/Installer.pkg")].kind, NodeKind::File);
    // The extension is matched without regard to case. In the next check, .app is a name that
    // starts with the dot and has nothing before it, so it does not count as an extension and the
    // folder stays open to view.
    EXPECT_EQ(tree->nodes[ids.at(dir.str() + "/Shout.APP")].kind, NodeKind::Package);
    EXPECT_EQ(tree->nodes[ids.at(dir.str() + "/.app")].kind, NodeKind::Folder);
    EXPECT_TRUE(ids.contains(dir.str() + "/.app/inside.bin"));
    // The package is listed among the largest items, the folder is not.
    const auto largest = tree->largest_files(10, 0);
    EXPECT_NE(std::find(largest.begin(), largest.end(), ids.at(dir.str() + "/Shout.APP")), largest.end());
    EXPECT_EQ(std::find(largest.begin(), largest.end(), ids.at(dir.str() + "/.app")), largest.end());
}

TEST(ScanTreeTest, HardLinkedFileCountsOnce) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("a/movie", 2 * MiB), hard_link("b/movie", "a/movie"), file("b/small", 4096)});
    const std::string root = dir.str();
    const std::uint64_t movie = allocation_of(root + "/a/movie");
    WalkOptions options;
    // With the default minimum the second name, which counts 0 bytes, would have no node to check.
    options.min_file_bytes = 0;
    auto tree = walk(root, options);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->nodes[0].bytes, allocation_of(root) + movie + allocation_of(root + "/b/small"));
    // Names are counted, not distinct files: a/movie, b/movie and b/small make 3, while the bytes
    // of the movie are added once.
    EXPECT_EQ(tree->nodes[0].files, 3u);
    EXPECT_EQ(tree->hard_link_bytes_skipped, movie);
    // With every file shown, both names have a node: one counted, one at 0.
    const auto ids = nodes_by_path(*tree);
    // A set leaves open which of the two names was met first. It also catches a double count, as
    // two equal sizes would collapse into one element.
    const std::set<std::uint64_t> sizes = {tree->nodes[ids.at(root + "/a/movie")].bytes,
                                           tree->nodes[ids.at(root + "/b/movie")].bytes};
    EXPECT_EQ(sizes, (std::set<std::uint64_t>{0, movie}));
}

TEST(ScanTreeTest, SymbolicLinkAddsOnlyItsOwnAllocation) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("elsewhere/big.bin", 4 * MiB), symbolic_link("walked/link", "../elsewhere/big.bin"),
                                    symbolic_link("walked/to-folder", "../elsewhere")});
    // The walk starts beside the link targets, not above them, so the 4 MiB could enter the total
    // only by following a link.
    const std::string root = dir.str() + "/walked";
    auto tree = walk(root);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->nodes.size(), 1u);
    // Links are not counted as files, and they have no node of their own, though their allocation
    // is added to the folder that holds them.
    EXPECT_EQ(tree->nodes[0].files, 0u);
    EXPECT_EQ(tree->nodes[0].bytes,
              allocation_of(root) + allocation_of(root + "/link") + allocation_of(root + "/to-folder"));
}

TEST(ScanTreeTest, CloudPlaceholdersCountZeroAndAreShown) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {
        file("remote.doc", 16 * 1024),
        file("cloud-folder/inside.bin", 2 * MiB),
        file("Tool.app/remote.bin", 8192),
        file("local.bin", 4096),
    });
    const std::string root = dir.str();
    kelvo::testing::PlaceholderMarks marks;
    for (const char* remote : {"/remote.doc", "/cloud-folder", "/Tool.app/remote.bin"}) marks.mark(root + remote);
    auto tree = walk(root);
    ASSERT_TRUE(tree.has_value());
    // The three are the document, the folder and the file inside the package. The last is included
    // although it has no node.
    EXPECT_EQ(tree->cloud_placeholders, 3u);
    const auto ids = nodes_by_path(*tree);

    const Node& doc = tree->nodes[ids.at(root + "/remote.doc")];
    EXPECT_EQ(doc.kind, NodeKind::CloudPlaceholder);
    // A placeholder has a node in spite of its 0 bytes, so the default size minimum does not hide
    // it. It still counts as one file, while the folder placeholder below counts none because it
    // is not entered.
    EXPECT_EQ(doc.bytes, 0u);
    EXPECT_EQ(doc.files, 1u);
    const Node& cloud_folder = tree->nodes[ids.at(root + "/cloud-folder")];
    EXPECT_EQ(cloud_folder.kind, NodeKind::CloudPlaceholder);
    EXPECT_EQ(cloud_folder.files, 0u);
    EXPECT_FALSE(ids.contains(root + "/Tool.app/remote.bin"));  // inside a package: counted, not shown

    // Three files counted (the folder placeholder's contents are not), with the
    // bytes of the one local file and the package's folder only.
    EXPECT_EQ(tree->nodes[0].files, 3u);
    EXPECT_EQ(tree->nodes[0].bytes, allocation_of(root) + allocation_of(root + "/local.bin"));
}

TEST(ScanTreeTest, SkippedAndLockedFolders) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {
        file("skipped/a.bin", 2 * MiB),
        file("nested/skipped-too/b.bin", 2 * MiB),
        file("private/c.bin", 2 * MiB),
        file("plain.bin", 8192),
        file("kept/d.bin", 4096),
    });
    const std::string root = dir.str();
    WalkOptions options;
    // The paths are spelled with a trailing slash, a doubled slash and a "." component on purpose.
    // They must match the folders the walk meets, so they cannot be compared as raw text.
    options.skip = {root + "/skipped/", root + "//nested/./skipped-too", root + "/plain.bin"};
    options.locked = {root + "/private"};
    WalkCounters counters;
    auto tree = scan_tree(root, options, CancelToken{}, counters, {});
    ASSERT_TRUE(tree.has_value());
    const auto ids = nodes_by_path(*tree);
    EXPECT_FALSE(ids.contains(root + "/skipped"));
    EXPECT_FALSE(ids.contains(root + "/nested/skipped-too"));

    const Node& locked = tree->nodes[ids.at(root + "/private")];
    // A locked folder differs from a skipped one: it keeps a node with its modification time, so
    // it can be shown, but its contents add neither bytes nor files.
    EXPECT_EQ(locked.kind, NodeKind::NeedsAccess);
    EXPECT_EQ(locked.bytes, 0u);
    EXPECT_EQ(locked.files, 0u);
    EXPECT_EQ(locked.mtime, fsmeta::read(root + "/private")->mtime);

    // A skip path naming a file changes nothing.
    EXPECT_EQ(tree->nodes[0].files, 2u);
    EXPECT_EQ(tree->nodes[0].bytes,
              allocation_of(root) + allocation_of(root + "/plain.bin") + allocation_of(root + "/kept/d.bin"));
    EXPECT_EQ(counters.folders.load(), 3u);  // the root, nested, kept
}

TEST(ScanTreeTest, MinFileBytesDecidesWhichFilesGetNodes) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("small.bin", 64 * 1024), file("exact.bin", 128 * 1024)});
    const std::string root = dir.str();
    WalkOptions options;
    // The minimum is taken from the real allocation so that exact.bin sits right on the limit on
    // whatever file system runs the test. It must get a node, which makes the limit inclusive.
    options.min_file_bytes = allocation_of(root + "/exact.bin");
    ASSERT_GT(options.min_file_bytes, allocation_of(root + "/small.bin"));
    auto tree = walk(root, options);
    ASSERT_TRUE(tree.has_value());
    const auto ids = nodes_by_path(*tree);
    EXPECT_TRUE(ids.contains(root + "/exact.bin"));
    EXPECT_FALSE(ids.contains(root + "/small.bin"));
    EXPECT_EQ(tree->nodes[0].bytes,
              allocation_of(root) + allocation_of(root + "/small.bin") + allocation_of(root + "/exact.bin"));
    EXPECT_EQ(tree->nodes[0].files, 2u);
}

TEST(ScanTreeTest, EmptyFolders) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {folder("empty")});
    auto tree = walk(dir.str());
    ASSERT_TRUE(tree.has_value());
    ASSERT_EQ(tree->nodes.size(), 2u);
    EXPECT_EQ(tree->nodes[0].bytes, allocation_of(dir.str()));
    // An empty folder below the root is 0 bytes even where the file system gives the folder itself
    // a block; the root above does include its own.
    EXPECT_EQ(tree->nodes[1].bytes, 0u);
    EXPECT_EQ(tree->nodes[1].files, 0u);
    EXPECT_EQ(tree->nodes[1].kind, NodeKind::Folder);
}

TEST(ScanTreeTest, DeepTreeIsWalkedWhole) {
    ScratchDir dir;
    // As deep as the system's path limit lets a folder be opened by its path.
    const int levels = static_cast<int>((PATH_MAX - dir.str().size() - 16) / 2);
    std::string relative;
    for (int i = 0; i < levels; ++i) relative += "d/";
    build_fixture_tree(dir.path(), {file(relative + "f", 2 * MiB)});
    auto tree = walk(dir.str());
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->unreadable_folders, 0u);
    ASSERT_EQ(tree->nodes.size(), static_cast<std::size_t>(levels) + 2);
    EXPECT_EQ(tree->nodes[0].files, 1u);
    // Ids follow pre-order, so in a single chain the id equals the depth. The root is 0, the
    // folders are 1 to levels, and the file comes last.
    EXPECT_EQ(tree->path_of(static_cast<NodeId>(levels + 1)), dir.str() + "/" + relative + "f");
}

// A mount point directly below /dev (such as /dev/shm or /dev/pts), or none.
std::optional<std::string> mount_point_below_dev() {
    // Where this file does not exist the stream fails to open, the loop does not run and the
    // caller skips its test.
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mount_point;
        fields >> id >> parent >> devno >> root >> mount_point;
        // The search starts after the five characters of "/dev/", so /dev/pts is taken while
        // /dev/a/b is passed over. A deeper mount point might lie under another one and then have
        // no node in the walk.
        if (mount_point.starts_with("/dev/") && mount_point.find('/', 5) == std::string::npos) return mount_point;
    }
    return std::nullopt;
}

TEST(ScanTreeTest, MountPointBelowTheRootIsAnotherVolume) {
    const auto mount_point = mount_point_below_dev();
    if (!mount_point) GTEST_SKIP() << "no file system is mounted directly below /dev here";
    auto tree = walk("/dev");
    ASSERT_TRUE(tree.has_value());
    const auto ids = nodes_by_path(*tree);
    ASSERT_TRUE(ids.contains(*mount_point));
    const Node& n = tree->nodes[ids.at(*mount_point)];
    // The mount point keeps its place in the tree but is not entered, so it adds nothing to the
    // totals.
    EXPECT_EQ(n.kind, NodeKind::OtherVolume);
    EXPECT_EQ(n.bytes, 0u);
    EXPECT_TRUE(n.children.empty());

    WalkOptions crossing;
    crossing.one_volume = false;
    auto crossed = walk("/dev", crossing);
    ASSERT_TRUE(crossed.has_value());
    // Once crossing is allowed, the same path is an ordinary folder, which shows that the option
    // and not the folder itself decided the kind above.
    EXPECT_EQ(crossed->nodes[nodes_by_path(*crossed).at(*mount_point)].kind, NodeKind::Folder);
}

TEST(ScanTreeTest, CancelledBeforeTheStartGivesTheRootAlone) {
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("a/b.bin", 2 * MiB)});
    CancelToken cancel;
    cancel.cancel();
    WalkCounters counters;
    auto tree = scan_tree(dir.str(), WalkOptions{}, cancel, counters, {});
    ASSERT_TRUE(tree.has_value());
    // Cancelling is not an error: the caller gets a usable partial tree and has to look at this
    // flag to know it is incomplete.
    EXPECT_TRUE(tree->cancelled);
    ASSERT_EQ(tree->nodes.size(), 1u);
    EXPECT_EQ(tree->nodes[0].bytes, allocation_of(dir.str()));
    EXPECT_EQ(tree->nodes[0].kind, NodeKind::Folder);
    EXPECT_EQ(counters.folders.load(), 1u);
}

TEST(ScanTreeTest, UnreadableFolderKeepsItsPlaceAndTheWalkGoesOn) {
    if (running_as_root()) GTEST_SKIP() << "permissions do not stop root; the too-long path case covers this as root";
    ScratchDir dir;
    build_fixture_tree(dir.path(), {file("closed/secret.bin", 4096), file("Locked.app/x", 4096), file("open.bin", 4096),
                                    folder("closed", 0), folder("Locked.app", 0)});
    auto tree = walk(dir.str());
    ASSERT_TRUE(tree.has_value());
    const auto ids = nodes_by_path(*tree);
    EXPECT_EQ(tree->nodes[ids.at(dir.str() + "/closed")].kind, NodeKind::Unreadable);
    // A package that cannot be opened keeps its kind, so the Unreadable kind alone does not find
    // the failed folders. The count of 2 below includes it.
    EXPECT_EQ(tree->nodes[ids.at(dir.str() + "/Locked.app")].kind, NodeKind::Package);
    EXPECT_EQ(tree->unreadable_folders, 2u);
    EXPECT_EQ(tree->nodes[0].files, 1u);

    // The root itself unreadable: one node with its own bytes.
    auto closed = walk(dir.str() + "/closed");
    ASSERT_TRUE(closed.has_value());
    ASSERT_EQ(closed->nodes.size(), 1u);
    EXPECT_EQ(closed->nodes[0].kind, NodeKind::Unreadable);
    EXPECT_EQ(closed->nodes[0].bytes, allocation_of(dir.str() + "/closed"));
    EXPECT_EQ(closed->unreadable_folders, 1u);
}

// Trees deeper than the system's limit on path length are walked whole:
// every folder is opened relative to an open ancestor, never by a path the
// system would refuse as too long.
TEST(ScanTreeTest, TreesBeyondThePathLimitAreWalkedWhole) {
    struct Case {
        int levels;
        std::string name;
    };
    // The first case reaches the limit with long names: a level takes 251 characters with its
    // slash, so a PATH_MAX of 4096 gives 17 levels and 4267 characters. The second gets there by
    // depth, with 10,000 one-letter folders.
    for (const Case& c : {Case{PATH_MAX / 251 + 1, std::string(250, 'd')}, Case{10'000, "d"}}) {
        ScratchDir dir;
        build_fixture_tree(dir.path(), {file("visible.bin", 4096)});
        ASSERT_TRUE(kelvo::testing::make_deep_chain(dir.str(), c.levels, c.name));
        auto tree = walk(dir.str());
        const auto size = path_size(dir.str(), CancelToken());
        // The chain is removed before the results are checked, because a failing ASSERT returns
        // from the test at once and would leave it on the disk.
        kelvo::testing::remove_deep_chain(dir.str(), c.name);
        ASSERT_TRUE(tree.has_value());
        EXPECT_EQ(tree->unreadable_folders, 0u) << c.levels;
        EXPECT_EQ(tree->nodes[0].files, 2u) << c.levels;  // deep.bin lies at the bottom
        ASSERT_TRUE(size);
        EXPECT_EQ(size->files, 2u);
        EXPECT_EQ(size->bytes, tree->nodes[0].bytes);
    }
}

}  // namespace
}  // namespace kelvo::tree
