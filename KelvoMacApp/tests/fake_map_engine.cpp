/*
 * Serves storage map queries from a flat list of nodes whose parent ids form the tree. Each query
 * filters that list afresh, so a test can change the nodes between queries. A walk notes its root,
 * sends its reports, waits on a gate and returns the scripted outcome; it does not touch the
 * nodes. That gate is separate from the base class's one, so closeGate does not hold a walk and
 * holdWalks does not hold a junk scan.
 */
#include "KelvoMacApp/tests/fake_map_engine.h"

#include <algorithm>

namespace kelvo::app::testing {

void FakeMapEngine::holdWalks() {
    std::lock_guard guard(lock_);
    held_ = true;
}

void FakeMapEngine::releaseWalks() {
    {
        std::lock_guard guard(lock_);
        held_ = false;
    }
    released_.notify_all();
}

std::vector<client::MapNode> FakeMapEngine::mapChildren(std::uint32_t id) {
    noteCall();
    ++childQueries;
    std::vector<client::MapNode> children;
    // A node without a parent never equals an id here, so a root is listed as nobody's child.
    for (const auto& node : nodes)
        if (node.parent == id) children.push_back(node);
    // Largest first; the stable sort keeps nodes of equal size in the order the test listed them.
    std::ranges::stable_sort(children, [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    return children;
}

std::vector<client::MapNode> FakeMapEngine::mapLargestFiles(std::uint32_t limit, std::uint64_t minBytes) {
    noteCall();
    largeFilesAsked = {limit, minBytes};
    std::vector<client::MapNode> files;
    for (const auto& node : nodes)
        if (node.kind == client::MapNodeKind::file && node.bytes >= minBytes) files.push_back(node);
    std::ranges::stable_sort(files, [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    // Cut only after sorting, so the smallest files are the ones dropped: sizes 5, 9 and 7 with a
    // limit of 2 leave 9 and 7.
    if (files.size() > limit) files.resize(limit);
    return files;
}

std::optional<client::MapNode> FakeMapEngine::mapNode(std::uint32_t id) {
    noteCall();
    for (const auto& node : nodes)
        if (node.id == id) return node;
    return std::nullopt;
}

std::optional<std::string> FakeMapEngine::refusal(const std::string& path) {
    noteCall();
    auto found = refused.find(path);
    if (found == refused.end()) return std::nullopt;
    return found->second;
}

client::EngineResult<client::MapSummary> FakeMapEngine::scanStorage(const std::string& root,
                                                                    std::shared_ptr<client::ScanObserver> observer) {
    noteCall();
    {
        std::lock_guard guard(lock_);
        walkedRoots.push_back(root);
    }
    // Sent before the gate, so a held walk has already delivered all its reports.
    for (auto [files, bytes] : walkReports) observer->walked(files, 0, bytes);
    std::unique_lock guard(lock_);
    released_.wait(guard, [&] { return !held_; });
    return walk;
}

client::MapSummary mapSummary(std::string root, std::uint64_t bytes, std::uint64_t files) {
    return client::MapSummary{std::move(root), bytes, files, 0, 0, 0, 0, false};
}

client::MapNode mapNode(std::uint32_t id, std::optional<std::uint32_t> parent, std::string path, std::uint64_t bytes,
                        client::MapNodeKind kind, std::uint32_t childCount) {
    // A root keeps its full path as its name, while a child at "/h/Movies" is named "Movies". A
    // path that ends in a slash would give an empty name, so the next line falls back to the whole
    // path.
    std::string name = parent ? path.substr(path.rfind('/') + 1) : path;
    if (name.empty()) name = path;
    // A folder's file count is simply its child count; a node of another kind counts as one file.
    std::uint64_t files = kind == client::MapNodeKind::folder ? childCount : 1;
    return client::MapNode{id, parent, std::move(name), std::move(path), bytes, files, kind, 0, 0, childCount};
}

}  // namespace kelvo::app::testing
