/*
 * Recurses through a folder and adds up two views of it. The per-path totals come together on the
 * way back up from the subfolders and include every sighting of a hard link. The root total grows
 * directly as entries are met, with a set of device and inode pairs keeping later sightings out.
 */
#include "engine/tree/tests/walk_reference.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

namespace kelvo::tree::testing {

namespace {

std::uint64_t allocation(const struct stat& st) { return static_cast<std::uint64_t>(st.st_blocks) * 512; }

struct Reference {
    ReferenceWalk out;
    std::set<std::pair<dev_t, ino_t>> seen_links;

    ReferenceTotals walk(const std::string& path, const struct stat& own, bool is_root) {
        ReferenceTotals totals;
        totals.bytes = is_root ? allocation(own) : 0;
        totals.mtime = own.st_mtim.tv_sec;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                const std::string_view name = e->d_name;
                if (name == "." || name == "..") continue;
                const std::string child = path + "/" + std::string(name);
                struct stat st {};
                if (::lstat(child.c_str(), &st) != 0) continue;
                if (S_ISLNK(st.st_mode)) {
                    totals.bytes += allocation(st);
                    out.root_bytes += allocation(st);
                } else if (S_ISDIR(st.st_mode)) {
                    const ReferenceTotals sub = walk(child, st, false);
                    totals.bytes += sub.bytes;
                    totals.linked_bytes += sub.linked_bytes;
                    totals.files += sub.files;
                    totals.mtime = std::max(totals.mtime, sub.mtime);
                } else {
                    totals.bytes += allocation(st);
                    totals.files += 1;
                    totals.mtime = std::max<std::int64_t>(totals.mtime, st.st_mtim.tv_sec);
                    // A 4096-byte file with one name in folder a and another in folder b adds 4096
                    // to the totals of both and 8192 to the root's entry in the map, but 4096 to
                    // root_bytes.
                    if (st.st_nlink >= 2) {
                        totals.linked_bytes += allocation(st);
                        if (seen_links.insert({st.st_dev, st.st_ino}).second) out.root_bytes += allocation(st);
                    } else {
                        out.root_bytes += allocation(st);
                    }
                }
            }
            ::closedir(dir);
        }
        // Stored even when opendir failed, so an unreadable folder still has an entry, with its
        // own mtime and no files.
        out.folders[path] = totals;
        return totals;
    }
};

}  // namespace

ReferenceWalk reference_walk(const std::string& root) {
    Reference reference;
    struct stat st {};
    if (::lstat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // walk puts the root's own allocation into the map entry alone, so root_bytes has to start
        // from it here.
        reference.out.root_bytes = allocation(st);
        reference.walk(root, st, true);
    }
    return std::move(reference.out);
}

}  // namespace kelvo::tree::testing
