// The assistant's thread file of 200 chats and 10,000 messages: load (read
// and decode into chats) against a bare parse of the same bytes by
// KelvoMCP's JSON parser, the floor, in the same run; save (encode and write
// through the temporary file); and the memory the loaded chats hold and the
// load's peak, in a fresh process, against the file's size.
//
//   kelvo_thread_file_bench [chats] [messages per chat]
//
// Prints one line of key=value pairs; times are medians of 15 rounds.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KelvoMCP/json.h"
#include "KelvoMacApp/model/sidekick/thread_file.h"
#include "bench/app_bench_support.h"

namespace {

namespace fs = std::filesystem;
using kelvo::app::SidekickMessage;
using kelvo::app::SidekickThread;
using kelvo::app::ThreadFile;
using Role = SidekickMessage::Role;

constexpr int kRounds = 15;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A chat as the assistant leaves one: the person's question, a few steps,
// and answers of a paragraph or two, some with non-ASCII text and quotes.
std::vector<SidekickThread> makeThreads(int chats, int perChat) {
    const std::string answer =
        "Kelvo found 4.2 GB of caches in ~/.cache and 1.1 GB of old logs. The largest is "
        "\"~/.cache/thumbnails\" (812 MB); these are rebuilt when needed, so moving them to the Trash is safe. "
        "Nothing has moved yet — review the plan and confirm it in Kelvo.\n\n- Caches: 4.2 GB\n- Logs: 1.1 GB\n";
    std::vector<SidekickThread> threads;
    threads.reserve(std::size_t(chats));
    // Whole seconds: the file keeps times as seconds, so these read back equal.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    for (int c = 0; c < chats; ++c) {
        SidekickThread thread{.id = kelvo::kit::UUID::random(),
                              .title = "Scan for junk and explain the largest item, chat " + std::to_string(c),
                              .model = "gpt-4o-mini",
                              .sessionID = c % 3 == 0 ? std::optional<std::string>("session-" + std::to_string(c))
                                                      : std::nullopt,
                              .updatedAt = now - std::chrono::minutes(c)};
        for (int m = 0; m < perChat; ++m) {
            switch (m % 5) {
                case 0: thread.messages.push_back(SidekickMessage::make(Role::user, "What takes the most space? (" + std::to_string(m) + ")")); break;
                case 1: thread.messages.push_back(SidekickMessage::make(Role::step, "Scanning for junk")); break;
                case 2: thread.messages.push_back(SidekickMessage::make(Role::step, "Checked disk status")); break;
                default: thread.messages.push_back(SidekickMessage::make(Role::assistant, answer + std::to_string(m))); break;
            }
        }
        threads.push_back(std::move(thread));
    }
    return threads;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Heap bytes in use (a single-threaded program allocates from the main arena
// and, for large blocks, from mappings).
double heapMb() {
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// In a fresh process: the heap the loaded chats hold, and the peak resident
// growth while loading.
int loadOnly(const std::string& path) {
    const double peakBefore = kelvo::bench::peakMb();
    const double heapBefore = heapMb();
    ThreadFile file(path);
    std::vector<SidekickThread> threads = file.load();
    const double held = heapMb() - heapBefore;
    const double peak = kelvo::bench::peakMb() - peakBefore;
    std::printf("loaded_chats=%zu held_mb=%.2f peak_growth_mb=%.2f\n", threads.size(), held, peak);
    return threads.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load-only") return loadOnly(argv[2]);
    const int chats = argc > 1 ? std::atoi(argv[1]) : 200;
    const int perChat = argc > 2 ? std::atoi(argv[2]) : 50;
    const fs::path root = fs::temp_directory_path() / ("kelvo-thread-file-bench-" + std::to_string(::getpid()));
    const std::string path = (root / "Kelvo/sidekick-threads.json").string();

    const std::vector<SidekickThread> threads = makeThreads(chats, perChat);
    ThreadFile file(path);
    std::vector<double> saves, loads, parses;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (!file.save(threads, std::chrono::system_clock::now())) {
            std::fprintf(stderr, "kelvo_thread_file_bench: could not write %s\n", path.c_str());
            return 1;
        }
        saves.push_back(msSince(start));

        start = std::chrono::steady_clock::now();
        std::vector<SidekickThread> loaded = file.load();
        loads.push_back(msSince(start));
        if (loaded != threads) {
            std::fprintf(stderr, "kelvo_thread_file_bench: the chats read back differ\n");
            return 1;
        }

        const std::string bytes = readAll(path);
        start = std::chrono::steady_clock::now();
        auto parsed = kelvo::mcp::JSON::parse(bytes);
        parses.push_back(msSince(start));
        if (!parsed) return 1;
    }
    const double fileMb = double(fs::file_size(path)) / (1024.0 * 1024.0);

    // The memory figures come from a fresh process, so this one's chats and
    // earlier rounds do not count.
    std::string memory;
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --load-only '" + path + "'";
    if (FILE* child = ::popen(command.c_str(), "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, child)) memory = line;
        ::pclose(child);
    }
    fs::remove_all(root);
    if (memory.empty()) {
        std::fprintf(stderr, "kelvo_thread_file_bench: the load-only run failed\n");
        return 1;
    }
    if (memory.back() == '\n') memory.pop_back();

    const double load = kelvo::bench::median(loads);
    const double parse = kelvo::bench::median(parses);
    std::size_t messages = 0;
    for (const auto& thread : threads) messages += thread.messages.size();
    std::printf("chats=%d messages=%zu file_mb=%.2f load_ms=%.1f parse_ms=%.1f load_ratio=%.2f save_ms=%.1f %s\n", chats,
                messages, fileMb, load, parse, load / parse, kelvo::bench::median(saves), memory.c_str());
    return 0;
}
