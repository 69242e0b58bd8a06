// The text layouts as this system shows them: the platform's words, and notes
// that say what is true here.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cleanup_output.h"
#include "cli/map_output.h"

namespace kelvo::cli {
namespace {

// Sets only the upward link; a test that needs children fills them in on the parent itself.
tree::Node node(std::string name, tree::NodeKind kind, std::uint64_t bytes, std::optional<tree::NodeId> parent) {
    tree::Node n;
    n.name = std::move(name);
    n.kind = kind;
    n.bytes = bytes;
    n.parent = parent;
    return n;
}

TEST(MapText, UnreadableFoldersAreAPermissionMatterOnLinux) {
    tree::Tree t;
    t.root = "/r";
    // A node's id is its position in this vector, so the root is 0 and the parent values and child
    // list must follow any reordering.
    t.nodes = {node("/r", tree::NodeKind::Folder, 9000, std::nullopt),
               node("closed", tree::NodeKind::Unreadable, 4096, 0),
               node("locked", tree::NodeKind::NeedsAccess, 0, 0),
               node("a.txt", tree::NodeKind::File, 4000, 0)};
    t.nodes[0].children = {1, 2, 3};
    t.nodes[0].files = 1;
    t.unreadable_folders = 1;
    t.elapsed_ms = 1234;
    std::ostringstream out;
    // The rows come out in the order of these ids, 1, 3, 2, not in the order the nodes are stored.
    print_map_text(out, t, {1, 3, 2});
    // The heading takes the root's own 9000 bytes; the entries below add up to only 8096. Sizes
    // are decimal, so 4096 shows as 4.1 KB, and 1234 ms as 1.2s.
    EXPECT_EQ(out.str(),
              "/r  \u22649.0 KB \u00B7 1 files \u00B7 1.2s \u00B7 1 folders unreadable (permission denied)\n\n"
              "    4.1 KB  /r/closed (no access)\n"
              "    4.0 KB  /r/a.txt\n"
              "       0 B  /r/locked (needs file access)\n");

    // With a count of zero the whole unreadable note disappears, and an empty id list still leaves
    // the blank line after the heading.
    t.unreadable_folders = 0;
    std::ostringstream clean;
    print_map_text(clean, t, {});
    EXPECT_EQ(clean.str(), "/r  \u22649.0 KB \u00B7 1 files \u00B7 1.2s\n\n");
}

TEST(CleanupText, CategoryNamesInThisSystemsWordsJsonAsWritten) {
    cleanup::CategoryResult reworded;
    reworded.name = "Finder leftovers on this Mac";
    reworded.bytes = 2000;
    // Two default items are enough for the item count; with nothing marked as selected, both
    // selected totals stay at 0 B.
    reworded.items.resize(2);
    std::ostringstream out;
    print_cleanup_text(out, {reworded});
    EXPECT_EQ(out.str(), "\u22642.0 KB found \u00B7 \u22640 B selected by default\n\n"
                         "Files leftovers on this computer     2.0 KB         0 B selected  (2 items)\n");
    // The JSON keeps the texts as the engine wrote them.
    EXPECT_EQ(cleanup_json({reworded})[0]["name"], "Finder leftovers on this Mac");
}

}  // namespace
}  // namespace kelvo::cli
