/*
 * Checks the node table and the queries on it with trees built in memory, so no file system is
 * involved. Nested nodes are counted, then flatten moves them into the table of a Tree, where a
 * node's position is its id. The queries for children, largest files, paths and single nodes all
 * work on those ids. A small sample tree with known ids serves most tests, while a large one makes
 * flatten split its work and compares the result with a plain recursive listing.
 */
#include <gtest/gtest.h>

#include "engine/base/worker_pool.h"
#include "engine/tree/flatten.h"
#include "engine/tree/tree.h"

namespace kelvo::tree {
namespace {

// Name, children, bytes and kind are what the tests here look at; the other numbers are the same
// for all nodes.
NestedNode node(std::string name, std::uint64_t bytes, NodeKind kind, std::vector<NestedNode> children = {}) {
    return NestedNode{std::move(name), std::move(children), bytes, 1, 0, 0, kind};
}

// root(100)
//   a.bin 30 File                    id 1
//   sub(40) Folder                   id 2
//     b.bin 20 File                  id 3
//     Tool.app 20 Package            id 4
//   lib 30 PhotosLibrary             id 5
//   cloud 0 CloudPlaceholder         id 6
//   c.bin 30 File                    id 7
Tree sample_tree(std::string root) {
    // The root path is copied into the top node here, which leaves the parameter intact for the
    // move into tree.root below.
    NestedNode nested = node(root, 100, NodeKind::Folder, {
        node("a.bin", 30, NodeKind::File),
        node("sub", 40, NodeKind::Folder, {node("b.bin", 20, NodeKind::File), node("Tool.app", 20, NodeKind::Package)}),
        node("lib", 30, NodeKind::PhotosLibrary),
        node("cloud", 0, NodeKind::CloudPlaceholder),
        node("c.bin", 30, NodeKind::File),
    });
    Tree tree;
    tree.root = std::move(root);
    // Counting must come before flatten, which takes the nested nodes away. EXPECT is used because
    // ASSERT needs a function that returns void, and this one returns the tree.
    EXPECT_EQ(count_nodes(nested), 8u);
    EXPECT_EQ(flatten(std::move(nested), std::nullopt, tree.nodes), 0u);
    return tree;
}

TEST(TreeQueriesTest, FlattenGivesPreOrderIdsWithParents) {
    const Tree tree = sample_tree("/data");
    ASSERT_EQ(tree.nodes.size(), 8u);
    const std::vector<std::string> names = {"/data", "a.bin", "sub", "b.bin", "Tool.app", "lib", "cloud", "c.bin"};
    for (std::size_t id = 0; id < names.size(); ++id) EXPECT_EQ(tree.nodes[id].name, names[id]);
    EXPECT_FALSE(tree.nodes[0].parent.has_value());
    // The list has direct children only. The gap between 2 and 5 is where the subtree of sub, ids
    // 3 and 4, was placed.
    EXPECT_EQ(tree.nodes[0].children, (std::vector<NodeId>{1, 2, 5, 6, 7}));
    EXPECT_EQ(tree.nodes[2].children, (std::vector<NodeId>{3, 4}));
    EXPECT_EQ(tree.nodes[3].parent, 2u);
    EXPECT_EQ(tree.nodes[7].parent, 0u);
    EXPECT_TRUE(tree.nodes[7].children.empty());
}

// The names of `nested` and all below it in depth-first pre-order, each with
// its parent's position in that order (none for the first).
void pre_order(const NestedNode& nested, std::optional<NodeId> parent,
               std::vector<std::pair<std::string, std::optional<NodeId>>>& out) {
    // The id is the length of the list before this node is added, and the children follow
    // afterwards. That order is what makes the listing pre-order.
    const auto id = static_cast<NodeId>(out.size());
    out.emplace_back(nested.name, parent);
    for (const NestedNode& child : nested.children) pre_order(child, id, out);
}

TEST(TreeQueriesTest, LargeSubtreesPlacedInParallelKeepPreOrder) {
    // Wide and deep enough that several subtrees are placed as tasks of their
    // own, with leaves before, between and after them, a chain, and a folder
    // with thousands of small children.
    auto files = [](const std::string& prefix, int count) {
        std::vector<NestedNode> out;
        for (int i = 0; i < count; ++i) out.push_back(node(prefix + std::to_string(i), 1, NodeKind::File));
        return out;
    };
    std::vector<NestedNode> top = files("lead", 3);
    // The subtrees grow with f: f0 has 454 nodes (itself and three folders of 151), while f5 has
    // 200 more files and reaches 654.
    for (int f = 0; f < 6; ++f) {
        std::vector<NestedNode> subs = files("f" + std::to_string(f) + "-", f * 40);
        for (int s = 0; s < 3; ++s) subs.push_back(node("s" + std::to_string(s), 1, NodeKind::Folder, files("x", 150)));
        top.push_back(node("f" + std::to_string(f), 1, NodeKind::Folder, std::move(subs)));
        top.push_back(node("between" + std::to_string(f), 1, NodeKind::File));
    }
    NestedNode chain = node("bottom", 1, NodeKind::Folder, files("y", 300));
    // The chain is built from the bottom up, so c49 ends up on top and bottom, with its 300 files,
    // lies deepest.
    for (int level = 0; level < 50; ++level) chain = node("c" + std::to_string(level), 1, NodeKind::Folder, {std::move(chain)});
    top.push_back(std::move(chain));
    // So many small children that they are placed in slices.
    std::vector<NestedNode> many;
    // The folders have 0, 1 or 2 files in turn, so equal slices of children cover different
    // numbers of nodes. A slice's first id therefore cannot be worked out from the child index
    // alone.
    for (int i = 0; i < 5000; ++i) many.push_back(node("m" + std::to_string(i), 1, NodeKind::Folder, files("z", i % 3)));
    top.push_back(node("many", 1, NodeKind::Folder, std::move(many)));
    NestedNode nested = node("/data", 1, NodeKind::Folder, std::move(top));

    std::vector<std::pair<std::string, std::optional<NodeId>>> expected;
    // The expected order has to be recorded now, since flatten moves the nested nodes away.
    pre_order(nested, std::nullopt, expected);
    ASSERT_EQ(count_nodes(nested), expected.size());

    Tree tree;
    // With one entry already in the table, the new ids start at 1, which shows whether flatten
    // respects nodes placed before.
    tree.nodes.emplace_back().name = "already there";
    NodeId root = 0;
    pool::run([&] { root = flatten(std::move(nested), std::nullopt, tree.nodes); });
    EXPECT_EQ(root, 1u);
    ASSERT_EQ(tree.nodes.size(), expected.size() + 1);
    std::vector<std::vector<NodeId>> children(tree.nodes.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Node& placed = tree.nodes[i + 1];
        // Positions in the expected list start at 0 and ids at 1, so a parent at position 0
        // becomes id 1.
        const auto parent = expected[i].second ? std::optional<NodeId>(*expected[i].second + 1) : std::nullopt;
        ASSERT_EQ(placed.name, expected[i].first) << i;
        ASSERT_EQ(placed.parent, parent) << placed.name;
        // Nodes are visited in rising id order, so these lists come out in the order the children
        // were given.
        if (parent) children[*parent].push_back(static_cast<NodeId>(i + 1));
    }
    for (std::size_t id = 1; id < tree.nodes.size(); ++id) EXPECT_EQ(tree.nodes[id].children, children[id]) << id;
}

TEST(TreeQueriesTest, SortedChildrenLargestFirstKeepingWalkOrderForTies) {
    const Tree tree = sample_tree("/data");
    // The sizes behind this order are 40 for sub, 30 for a.bin, lib and c.bin, and 0 for cloud.
    // The three equal ones stay in id order: 1, 5, 7.
    EXPECT_EQ(tree.sorted_children(0), (std::vector<NodeId>{2, 1, 5, 7, 6}));
    EXPECT_EQ(tree.sorted_children(2), (std::vector<NodeId>{3, 4}));
    EXPECT_TRUE(tree.sorted_children(3).empty());
    // Id 8 is one past the last node and gives an empty list, just as a file does.
    EXPECT_TRUE(tree.sorted_children(8).empty());
}

TEST(TreeQueriesTest, LargestFilesListsFilesAndPackagesOnly) {
    const Tree tree = sample_tree("/data");
    struct Case {
        std::size_t limit;
        std::uint64_t min;
        std::vector<NodeId> ids;
    };
    // The minimum is inclusive, so 30 keeps the two files of 30 bytes and 31 leaves nothing. The
    // limit cuts the list after sorting.
    const std::vector<Case> cases = {
        {10, 0, {1, 7, 3, 4}},  // ties in id order; no folder, library or placeholder
        {2, 0, {1, 7}},
        {10, 30, {1, 7}},
        {10, 31, {}},
        {0, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tree.largest_files(c.limit, c.min), c.ids) << c.limit << " " << c.min;
}

TEST(TreeQueriesTest, PathOfJoinsNamesBelowTheWalkedPath) {
    struct Case {
        std::string root;
        NodeId id;
        std::string path;
    };
    // A root that ends in a slash must not get a second one, so "/data/" and "/" are joined
    // without adding another. Id 0 gives the root as it was passed in.
    const std::vector<Case> cases = {
        {"/data", 0, "/data"},
        {"/data", 1, "/data/a.bin"},
        {"/data", 4, "/data/sub/Tool.app"},
        {"/data/", 3, "/data/sub/b.bin"},
        {"/", 2, "/sub"},
        {"rel", 3, "rel/sub/b.bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(sample_tree(c.root).path_of(c.id), c.path) << c.root << " " << c.id;
    EXPECT_EQ(sample_tree("/data").path_of(8), std::nullopt);
}

TEST(TreeQueriesTest, NodeLookupChecksTheId) {
    const Tree tree = sample_tree("/data");
    // ASSERT stops the test here, as the next line would otherwise dereference a null pointer.
    ASSERT_NE(tree.node(7), nullptr);
    EXPECT_EQ(tree.node(7)->name, "c.bin");
    EXPECT_EQ(tree.node(8), nullptr);
}

TEST(TreeQueriesTest, SingleFileTree) {
    Tree tree;
    tree.root = "/data/only.bin";
    flatten(node("/data/only.bin", 4096, NodeKind::File), std::nullopt, tree.nodes);
    EXPECT_EQ(tree.largest_files(5, 4096), std::vector<NodeId>{0});
    EXPECT_TRUE(tree.largest_files(5, 4097).empty());
    EXPECT_TRUE(tree.sorted_children(0).empty());
    // The root's name is already the full path, so nothing is joined to it.
    EXPECT_EQ(tree.path_of(0), "/data/only.bin");
}

}  // namespace
}  // namespace kelvo::tree
