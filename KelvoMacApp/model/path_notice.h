#pragma once
// One notice for paths that left their place (to the Trash or the
// quarantine) or came back to it. Every store that lists paths listens, so a
// moved path leaves every list and a put-back one is looked for again,
// without the verb that moved it knowing who lists what.

#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kelvo::app {

struct PathNotice {
    enum class Kind {
        moved,     // the paths left the disk where they were
        cameBack,  // the paths are back where they were
    };
    Kind kind = Kind::moved;
    std::unordered_set<std::string> paths;

    static PathNotice moved(std::unordered_set<std::string> paths) { return {.kind = Kind::moved, .paths = std::move(paths)}; }
    static PathNotice cameBack(std::unordered_set<std::string> paths) {
        return {.kind = Kind::cameBack, .paths = std::move(paths)};
    }
};

// The listeners of path notices. Main thread only; a notice with no paths
// reaches nobody.
class PathNotices {
public:
    using Listener = std::function<void(const PathNotice&)>;

    // `listener` hears every later notice, after those that listened first.
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }
    void tell(const PathNotice& notice) const {
        if (notice.paths.empty()) return;
        for (const Listener& listener : listeners_) listener(notice);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace kelvo::app
