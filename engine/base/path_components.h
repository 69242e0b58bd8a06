#pragma once
// Every comparison of paths in the engine goes through these functions: paths
// are compared component by component after dropping repeated and trailing
// separators and "." components. ".." is a component of its own and is never
// resolved. Paths are byte strings; nothing here touches the file system.

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kelvo::path {

struct Component {
    enum class Kind { Root, CurDir, ParentDir, Normal };
    Kind kind;
    std::string_view name;  // the bytes of a Normal component; empty otherwise

    bool operator==(const Component&) const = default;
};

// The components of `p`: a leading "/" is the root; "." only at the very start
// of a relative path; ".." as ParentDir; empty pieces dropped.
std::vector<Component> components(std::string_view p);

bool equal(std::string_view a, std::string_view b);

// True when `prefix`'s components are a prefix of `p`'s (equal paths included):
// "/usr/lib/x" starts with "/usr/lib", "/usr/libexec" does not.
bool starts_with(std::string_view p, std::string_view prefix);

// Component order: root before everything, normal components as byte strings,
// a component prefix before what continues it.
std::strong_ordering compare(std::string_view a, std::string_view b);
inline bool less(std::string_view a, std::string_view b) { return compare(a, b) < 0; }

bool has_parent_dir(std::string_view p);

// Rebuilt from the components: root, then the rest joined by single "/".
std::string normalise(std::string_view p);

// The path without its last component; none for the root, for a single
// relative component, and for the empty path.
std::optional<std::string> parent(std::string_view p);

// The last normal component, or none.
std::optional<std::string_view> file_name(std::string_view p);

// The bytes after the last "." of the last normal component, when that "." is
// not the name's first byte.
std::optional<std::string_view> extension(std::string_view p);

// `base` and `relative` joined with one separator (a trailing separator on
// `base` is not doubled). An absolute `relative` replaces `base`.
std::string join(std::string_view base, std::string_view relative);

// Hash and equality functors for sets and maps keyed by component-wise equality.
struct ComponentHash {
    std::size_t operator()(std::string_view p) const;
};
struct ComponentEqual {
    bool operator()(std::string_view a, std::string_view b) const { return equal(a, b); }
};
// Paths compared component by component, so "/a/b/" and "/a/b" are one entry.
using PathSet = std::unordered_set<std::string, ComponentHash, ComponentEqual>;

}  // namespace kelvo::path
