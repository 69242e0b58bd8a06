/*
 * Renders a walked tree as text or JSON: a summary taken from the root node and the tree's
 * counters, then the nodes the caller listed, in the caller's order. Both functions look up each
 * id in the same tree without checking the result, so the ids must come from that tree and it must
 * have a root. The two kind helpers give the same node kind a wording for people and a fixed word
 * for scripts.
 */
#include "cli/map_output.h"

#include <string_view>

#include "cli/human.h"
#include "cli/text_layout.h"
#include "platform/wording_table.h"

namespace kelvo::cli {

namespace {

#ifdef __APPLE__
constexpr std::string_view kUnreadableReason = "Full Disk Access?";
#else
// No privacy gate here: a folder the walk could not read was closed to this user.
constexpr std::string_view kUnreadableReason = "permission denied";
#endif

// The leading space belongs to the note, so a plain folder, file or package ends its line right
// after the path.
std::string_view kind_note(tree::NodeKind kind) {
    switch (kind) {
        case tree::NodeKind::Folder:
        case tree::NodeKind::File:
        case tree::NodeKind::Package: return "";
        case tree::NodeKind::PhotosLibrary: return " (Photos library)";
        case tree::NodeKind::CloudPlaceholder: return " (in iCloud)";
        case tree::NodeKind::Unreadable: return " (no access)";
        case tree::NodeKind::OtherVolume: return " (other volume)";
        case tree::NodeKind::NeedsAccess: return " (needs Full Disk Access)";
    }
    return "";
}

// These words are the values of "kind" in the JSON, which scripts compare with; they don't go
// through shown_text as the notes do.
std::string_view kind_name(tree::NodeKind kind) {
    switch (kind) {
        case tree::NodeKind::Folder: return "folder";
        case tree::NodeKind::File: return "file";
        case tree::NodeKind::Package: return "package";
        case tree::NodeKind::PhotosLibrary: return "photos_library";
        case tree::NodeKind::CloudPlaceholder: return "cloud_placeholder";
        case tree::NodeKind::Unreadable: return "unreadable";
        case tree::NodeKind::OtherVolume: return "other_volume";
        case tree::NodeKind::NeedsAccess: return "needs_access";
    }
    return "";
}

}  // namespace

void print_map_text(std::ostream& out, const tree::Tree& tree, const std::vector<tree::NodeId>& listed) {
    // Node 0 is the root, whose bytes and files stand for the whole tree.
    const tree::Node& root = *tree.node(0);
    out << shown(tree.root) << "  \u2264" << human(root.bytes) << " \u00B7 " << root.files << " files \u00B7 "
        << seconds_text(tree.elapsed_ms) << "s";
    if (tree.unreadable_folders > 0) {
        out << " \u00B7 " << tree.unreadable_folders << " folders unreadable (" << kUnreadableReason << ")";
    }
    out << "\n\n";
    for (const tree::NodeId id : listed) {
        const tree::Node& node = *tree.node(id);
        out << pad_left(human(node.bytes), 10) << "  " << shown(tree.path_of(id).value_or(""))
            << platform::shown_text(kind_note(node.kind)) << "\n";
    }
}

Json map_json(const tree::Tree& tree, const std::vector<tree::NodeId>& listed) {
    // Members in ascending byte order of their keys.
    Json items = Json::array();
    for (const tree::NodeId id : listed) {
        const tree::Node& node = *tree.node(id);
        Json item = Json::object();
        item["bytes"] = node.bytes;
        item["files"] = node.files;
        item["kind"] = kind_name(node.kind);
        item["modified"] = node.mtime;
        json_path::put(item, "path", tree.path_of(id).value_or(""));
        items.push_back(std::move(item));
    }
    const tree::Node& root = *tree.node(0);
    // The order also holds when json_path::put adds a bytes member: "root_bytes" sorts after
    // "root" and before "unreadable_folders".
    Json map = Json::object();
    map["bytes"] = root.bytes;
    map["cloud_placeholders"] = tree.cloud_placeholders;
    map["elapsed_ms"] = tree.elapsed_ms;
    map["files"] = root.files;
    map["items"] = std::move(items);
    json_path::put(map, "root", tree.root);
    map["unreadable_folders"] = tree.unreadable_folders;
    return map;
}

}  // namespace kelvo::cli
