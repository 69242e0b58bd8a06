/*
 * Splits paths into components and bases the comparisons, the hash and normalise() and parent() on
 * that split, so that "/a//b/" and "/a/./b" count as one path. file_name() and extension() scan
 * the bytes from the end instead. Components and returned views point into the path passed in, so
 * its bytes must outlive them.
 */
#include "engine/base/path_components.h"

#include <algorithm>
#include <functional>

namespace kelvo::path {

std::vector<Component> components(std::string_view p) {
    std::vector<Component> out;
    std::size_t i = 0;
    if (!p.empty() && p.front() == '/') {
        out.push_back({Component::Kind::Root, {}});
        i = 1;
    }
    bool first_piece = true;
    // A trailing slash gives one last empty piece, dropped like the others; after the last piece i
    // is size + 1, which ends the loop.
    while (i <= p.size()) {
        std::size_t end = p.find('/', i);
        if (end == std::string_view::npos) end = p.size();
        const std::string_view piece = p.substr(i, end - i);
        if (piece == ".") {
            // "./a" keeps its dot; "a/./b" loses it, and so does "/./a", where the root is already
            // in the list.
            if (first_piece && out.empty()) out.push_back({Component::Kind::CurDir, {}});
        } else if (piece == "..") {
            out.push_back({Component::Kind::ParentDir, {}});
        } else if (!piece.empty()) {
            out.push_back({Component::Kind::Normal, piece});
        }
        first_piece = false;
        i = end + 1;
    }
    return out;
}

bool equal(std::string_view a, std::string_view b) { return components(a) == components(b); }

bool starts_with(std::string_view p, std::string_view prefix) {
    const auto whole = components(p);
    const auto head = components(prefix);
    // The size test comes first because std::equal reads head.size() elements of whole. An empty
    // prefix matches any path.
    return head.size() <= whole.size() && std::equal(head.begin(), head.end(), whole.begin());
}

std::strong_ordering compare(std::string_view a, std::string_view b) {
    const auto ca = components(a);
    const auto cb = components(b);
    const std::size_t n = std::min(ca.size(), cb.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Kinds rank in the order the enum declares them, so moving an enumerator changes how
        // paths sort.
        if (ca[k].kind != cb[k].kind) return ca[k].kind <=> cb[k].kind;
        if (auto c = ca[k].name.compare(cb[k].name); c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return ca.size() <=> cb.size();
}

bool has_parent_dir(std::string_view p) {
    const auto parts = components(p);
    return std::any_of(parts.begin(), parts.end(), [](const Component& c) { return c.kind == Component::Kind::ParentDir; });
}

namespace {

std::string rebuild(const std::vector<Component>& parts, std::size_t count) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        const Component& c = parts[k];
        switch (c.kind) {
            // The root is its own separator, so continue skips the one below; otherwise "/a" would
            // come out as "//a".
            case Component::Kind::Root: out += '/'; continue;
            case Component::Kind::CurDir: out += '.'; break;
            case Component::Kind::ParentDir: out += ".."; break;
            case Component::Kind::Normal: out += c.name; break;
        }
        if (k + 1 < count) out += '/';
    }
    return out;
}

}  // namespace

std::string normalise(std::string_view p) {
    const auto parts = components(p);
    return rebuild(parts, parts.size());
}

std::optional<std::string> parent(std::string_view p) {
    const auto parts = components(p);
    if (parts.empty()) return std::nullopt;
    if (parts.size() == 1) return std::nullopt;
    // Drops the last component whatever its kind: "/a" gives "/", and "a/.." gives "a".
    return rebuild(parts, parts.size() - 1);
}

std::optional<std::string_view> file_name(std::string_view p) {
    // Read from the end without splitting the whole path: callers ask this per
    // file of a scan.
    std::size_t end = p.size();
    // For "/a/b/./" the first round finds "." and moves end back to it; the second trims the slash
    // and returns "b".
    for (;;) {
        while (end > 0 && p[end - 1] == '/') --end;
        if (end == 0) return std::nullopt;
        const std::size_t slash = p.rfind('/', end - 1);
        const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view piece = p.substr(start, end - start);
        if (piece == "..") return std::nullopt;
        if (piece != ".") return piece;
        if (start == 0) return std::nullopt;  // a relative path's leading "."
        end = start;                          // "." elsewhere does not count
    }
}

std::optional<std::string_view> extension(std::string_view p) {
    const auto name = file_name(p);
    if (!name) return std::nullopt;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name->substr(dot + 1);
}

std::string join(std::string_view base, std::string_view relative) {
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    std::string out(base);
    // An empty base gets no separator, which would make the result absolute. An empty relative
    // leaves one at the end: "a" and "" give "a/".
    if (!out.empty() && out.back() != '/') out += '/';
    out += relative;
    return out;
}

std::size_t ComponentHash::operator()(std::string_view p) const {
    // Paths that equal() accepts must hash alike, so the normalised text is hashed, not the bytes
    // given.
    return std::hash<std::string>{}(normalise(p));
}

}  // namespace kelvo::path
