/*
 * Lists the sockets each process holds by reading descriptor links under a procfs folder, and lets
 * callers that overlap share one such walk. A call either finds a walk of the same folder in
 * `running` and waits on its shared future, or records its own there, does the walk and fulfils
 * the promise. The lock covers only the looking up, recording and clearing of that entry, so
 * neither the walk nor the waiting happens under it.
 */
#include "platform/security/held_sockets.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>

namespace kelvo::platform {

namespace {

// Takes the text only when all of it is a decimal number that fits the type: "12a" and an empty
// text give none. This is what tells process folders and descriptor links from the other names in
// a folder.
template <typename Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The socket each descriptor of the process in `folder` holds, by descriptor
// number; nothing when its descriptors cannot be read (another user's
// process, or one that has ended).
std::vector<std::pair<int, std::uint64_t>> socket_descriptors(int proc, const std::string& folder) {
    std::vector<std::pair<int, std::uint64_t>> held;
    int fds = ::openat(proc, (folder + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0) return held;
    // On success the stream owns `fds` and closedir() closes it, so only the failure path closes
    // it by hand.
    DIR* dir = ::fdopendir(fds);
    if (!dir) {
        ::close(fds);
        return held;
    }
    constexpr std::string_view kSocket = "socket:[";
    char link[64];
    while (const dirent* entry = ::readdir(dir)) {
        auto descriptor = number<int>(entry->d_name);
        if (!descriptor) continue;
        ssize_t n = ::readlinkat(fds, entry->d_name, link, sizeof link);
        // A length equal to the buffer may mean a truncated link. A socket link needs at most 8 +
        // 20 + 1 = 29 characters, so none is lost here.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) continue;
        std::string_view target(link, static_cast<std::size_t>(n));
        if (!target.starts_with(kSocket) || !target.ends_with(']')) continue;
        // For "socket:[4711]", 13 characters, this takes 13 - 8 - 1 = 4 characters from position
        // 8: "4711".
        auto inode = number<std::uint64_t>(target.substr(kSocket.size(), target.size() - kSocket.size() - 1));
        if (inode) held.emplace_back(*descriptor, *inode);
    }
    ::closedir(dir);
    std::ranges::sort(held);
    return held;
}

std::vector<HeldSockets> walk(const std::string& proc) {
    std::vector<HeldSockets> processes;
    const int proc_fd = ::open(proc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc_fd < 0) return processes;
    // closedir() closes the descriptor it was given, so the stream gets a duplicate and `proc_fd`
    // stays open for reading the process folders below.
    if (DIR* dir = ::fdopendir(::dup(proc_fd))) {
        while (const dirent* entry = ::readdir(dir)) {
            if (auto pid = number<std::int32_t>(entry->d_name); pid && *pid > 0) {
                processes.push_back({.pid = *pid, .folder = entry->d_name, .sockets = {}});
            }
        }
        ::closedir(dir);
    }
    std::ranges::sort(processes, {}, &HeldSockets::pid);
    for (HeldSockets& process : processes) process.sockets = socket_descriptors(proc_fd, process.folder);
    ::close(proc_fd);
    std::erase_if(processes, [](const HeldSockets& process) { return process.sockets.empty(); });
    return processes;
}

using Answer = std::shared_ptr<const std::vector<HeldSockets>>;

struct Running {
    std::string proc;
    std::uint64_t walk = 0;  // which walk, so that only its own caller ends it
    std::shared_future<Answer> answer;
};

std::mutex running_lock;
std::optional<Running> running;  // guarded by running_lock
std::uint64_t walks_started = 0;  // guarded by running_lock

}  // namespace

Answer held_sockets(const std::string& proc) {
    std::promise<Answer> promise;
    const std::shared_future<Answer> mine = promise.get_future().share();
    std::shared_future<Answer> joined;
    std::uint64_t walk_number = 0;
    {
        const std::lock_guard lock(running_lock);
        if (running && running->proc == proc) {
            joined = running->answer;
        } else {
            walk_number = ++walks_started;
            // A walk of another folder takes over the entry. Callers that already joined the
            // earlier walk hold its future and still get its answer.
            running = Running{.proc = proc, .walk = walk_number, .answer = mine};
        }
    }
    if (joined.valid()) return joined.get();
    // Callers that joined get this walk's answer or its exception.
    try {
        promise.set_value(std::make_shared<const std::vector<HeldSockets>>(walk(proc)));
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
    {
        // Later callers walk afresh.
        const std::lock_guard lock(running_lock);
        // The entry may belong to a newer walk by now: if walk 2, of another folder, replaced walk
        // 1, then walk 1 finds number 2 here and leaves it alone.
        if (running && running->walk == walk_number) running.reset();
    }
    return mine.get();
}

}  // namespace kelvo::platform
