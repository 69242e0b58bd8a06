#pragma once
// The person's home folder with the three XDG base folders that hold what apps
// keep there: caches, settings and data. The junk table names places such as
// ".cache/pip"; on this system those mean $XDG_CACHE_HOME/pip when it is set.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct HomeFolders {
    std::string home;
    std::string cache;   // $XDG_CACHE_HOME, by default home/.cache
    std::string config;  // $XDG_CONFIG_HOME, by default home/.config
    std::string data;    // $XDG_DATA_HOME, by default home/.local/share

    // The default folders under `home`, whatever the environment says.
    static HomeFolders under(std::string home);

    // The folders of the user running this process, whose home is `home`:
    // each XDG variable that holds an absolute path, else the default. A value
    // that is the home folder or one of its ancestors is ignored too, since the
    // children of a cache folder are offered as junk.
    static HomeFolders from_environment(std::string home);

    // A path relative to the home folder, with ".cache", ".config" and
    // ".local/share" as its first components standing for the XDG folders;
    // an absolute path is returned unchanged.
    std::string resolve(std::string_view relative) const;

    // Kelvo's own folder in each XDG base folder: its data (history,
    // quarantine), its compiled-rules cache and the app's preferences. They
    // are never offered as junk.
    std::vector<std::string> own_folders() const;
    // Kelvo's own folder in the cache folder.
    std::string own_cache() const;

    bool operator==(const HomeFolders&) const = default;
};

}  // namespace kelvo
