/*
 * Lists the programs that systemd service units and desktop autostart files start, for one user or
 * for the system. The public functions choose the folders and hand them to add_units or
 * add_desktop_entries, which build an entry for each suitable file. Both kinds are parsed as INI
 * text; the command line is then split by command_words and its program looked up on PATH. A file
 * that cannot be read still yields an entry, marked unreadable.
 */
#include "platform/security/startup_entries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <dirent.h>

#include "platform/security/ini_file.h"

namespace kelvo::platform {

namespace {

// Tries the folders of this process's PATH in order: "foo" with "/a:/b" gives "/a/foo" if that may
// be executed, else "/b/foo". A word that has a slash, is empty or is found nowhere comes back
// unchanged.
std::string on_path(const std::string& word) {
    if (word.empty() || word.find('/') != std::string::npos) return word;
    const char* env = std::getenv("PATH");
    std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // After a trailing colon start equals the size once more and gives an empty folder, which is
    // skipped; past the last piece it is size + 1 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + word;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return word;
}

// Only the first word names the program; the arguments stay as written.
std::vector<std::string> finish_command(std::vector<std::string> words) {
    if (!words.empty()) words.front() = on_path(words.front());
    return words;
}

// systemd: a unit is enabled when a .wants or .requires folder beside it
// links to it by name.
bool enabled_here(const std::string& folder, const std::string& unit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (!name.ends_with(".wants") && !name.ends_with(".requires")) continue;
        struct stat st{};
        // lstat, because the link's presence is what counts, even if its target is missing.
        if (::lstat((folder + "/" + std::string(name) + "/" + unit).c_str(), &st) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Without follow_links a symbolic link is judged as itself and so refused, whatever it points to.
bool regular_file(const std::string& path, bool follow_links) {
    struct stat st{};
    int rc = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return rc == 0 && S_ISREG(st.st_mode);
}

// A file the loader would run but that cannot be read: listed, with nothing known.
StartupEntry unreadable_entry(std::string file) {
    StartupEntry entry;
    entry.file = std::move(file);
    entry.unreadable = true;
    return entry;
}

StartupEntry unit_entry(const std::string& folder, const std::string& name) {
    std::string file = folder + "/" + name;
    auto read = read_ini_file_start(file);
    if (!read) {
        StartupEntry entry = unreadable_entry(std::move(file));
        // Enabling rests on links in the folder, not on the unit's text, so it is known even here.
        entry.runsAtLoad = enabled_here(folder, name);
        return entry;
    }
    const std::vector<IniValue>& values = read->values;
    StartupEntry entry;
    entry.file = file;
    entry.cut = read->cut;
    // A cut file without values is not called empty, since the rest may hold some.
    entry.empty = values.empty() && !read->cut;
    // An empty ExecStart= clears the ones before it; the last one runs the job.
    std::optional<std::string> exec;
    // With /bin/a, an empty value, then /bin/b, the result is /bin/b; if the empty one comes last,
    // the entry has no command.
    for (const IniValue& v : values)
        if (v.section == "Service" && v.key == "ExecStart") exec = v.value.empty() ? std::nullopt : std::optional(v.value);
    if (exec) {
        // "-/usr/bin/foo -v" becomes "/usr/bin/foo" and "-v"; left in place, the prefix would
        // count as part of the program's name.
        std::string_view text = *exec;
        // Prefixes that change how systemd runs the command, not what.
        while (!text.empty() && std::string_view("@-:+!").find(text.front()) != std::string_view::npos)
            text.remove_prefix(1);
        entry.command = finish_command(command_words(text));
    }
    auto restart = last_ini_value(values, "Service", "Restart");
    // No Restart key means not kept alive; a word other than "no", such as "on-failure", means
    // kept alive.
    entry.keepAlive = restart && *restart != "no";
    entry.runsAtLoad = enabled_here(folder, name);
    return entry;
}

std::optional<StartupEntry> desktop_entry(const std::string& file) {
    // What is no regular file (a link to nowhere, a folder) is no entry.
    if (!regular_file(file, true)) return std::nullopt;
    auto read = read_ini_file_start(file);
    if (!read) return unreadable_entry(file);
    const std::vector<IniValue>& values = read->values;
    StartupEntry entry;
    entry.file = file;
    entry.cut = read->cut;
    entry.empty = values.empty() && !read->cut;
    entry.name = last_ini_value(values, "Desktop Entry", "Name");
    if (auto exec = last_ini_value(values, "Desktop Entry", "Exec")) {
        std::vector<std::string> words;
        for (std::string& w : command_words(*exec)) {
            // "foo %U" becomes just "foo", while a code inside a longer word, as in "--name=%c",
            // stays.
            if (w.size() == 2 && w[0] == '%' && w[1] != '%') continue;  // field code
            std::string unescaped;
            // Turns "%%" into one "%", so "100%%" gives "100%"; the second sign is skipped lest it
            // be added too.
            for (std::size_t i = 0; i < w.size(); ++i) {
                unescaped += w[i];
                if (w[i] == '%' && i + 1 < w.size() && w[i + 1] == '%') ++i;
            }
            words.push_back(std::move(unescaped));
        }
        entry.command = finish_command(std::move(words));
    }
    // A missing Hidden key counts as "false", so the entry runs.
    entry.runsAtLoad = last_ini_value(values, "Desktop Entry", "Hidden").value_or("false") != "true";
    return entry;
}

void add_units(std::vector<StartupEntry>& out, const std::string& folder, bool follow_links) {
    for (const std::string& name : names_with_suffix(folder, ".service")) {
        if (!regular_file(folder + "/" + name, follow_links)) continue;
        out.push_back(unit_entry(folder, name));
    }
}

void add_desktop_entries(std::vector<StartupEntry>& out, const std::string& folder) {
    for (const std::string& name : names_with_suffix(folder, ".desktop"))
        if (auto entry = desktop_entry(folder + "/" + name)) out.push_back(std::move(*entry));
}

}  // namespace

std::vector<std::string> command_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that "" still counts as an argument.
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (c == '\\' && i + 1 < text.size() && quote != '\'') {
            word += text[++i];
            inWord = true;
        } else if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before the next word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Text that ends inside an open quote still gives its last word.
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::vector<StartupEntry> user_startup_entries(const std::string& config_home) {
    std::vector<StartupEntry> out;
    add_units(out, config_home + "/systemd/user", true);
    add_desktop_entries(out, config_home + "/autostart");
    return out;
}

std::vector<StartupEntry> all_users_startup_entries(const std::string& root) {
    std::vector<StartupEntry> out;
    add_desktop_entries(out, root + "/etc/xdg/autostart");
    return out;
}

std::vector<StartupEntry> system_startup_entries(const std::string& root) {
    std::vector<StartupEntry> out;
    // Unit files that are links are passed over here, whereas the user's folder accepts links to
    // regular files.
    add_units(out, root + "/etc/systemd/system", false);
    return out;
}

}  // namespace kelvo::platform
