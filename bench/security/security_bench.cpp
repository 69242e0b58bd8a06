// Timing program for the security checks' benchmark (bench/run-security.sh).
//
//   kelvo-security-bench provenance ADMINDIR FILELIST ROUNDS
//       inspect every listed file on the pool, a fresh inspector per round
//       (records loaded anew), then once more on a warm inspector
//   kelvo-security-bench once ADMINDIR FILELIST
//       one pass on the pool, for timing a fresh process
//   kelvo-security-bench time ROUNDS COMMAND [ARG...]
//       the median wall time of a command, output discarded
//   kelvo-security-bench gen-root DIR
//       a generated home and root: login items, extensions, bundles, permission
//       store rows (a flatpak stub in ROOT/tools)
//   kelvo-security-bench scan HOME CONFIG ROOT ROUNDS
//       a whole security scan; median time and peak memory
//   kelvo-security-bench hold N
//       holds N loopback TCP connections until standard input closes
//   kelvo-security-bench snapshot ROUNDS
//       the median time of a network snapshot
//
// Results are one line of key=value pairs.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "KelvoSecurity/network_monitor.h"
#include "KelvoSecurity/provenance_signing_backend.h"
#include "KelvoSecurity/security_scanner.h"

// Each mode runs on its own: main picks one by its first argument and returns that mode's exit
// code. The timed modes collect one wall time per round and print the median, while the counts
// beside it come from a single round, so they do not grow with the number of rounds. The tree that
// gen-root writes is laid out to be handed to scan as its home, config and root folders. hold
// keeps connections open in one process while another, such as a snapshot run, measures. The
// environ declared here hands this process's environment on to the commands that time starts.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kelvo::security;
using Clock = std::chrono::steady_clock;

// Fractional milliseconds on the steady clock, which changes to the system time do not move.
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Takes its own copy to sort, so the caller's list keeps its order. It needs at least one value;
// with an even count it gives the upper middle one, so 1, 2, 3, 4 yields index 2, which is 3.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Blank lines are dropped so they never count as files to inspect. A list that cannot be opened
// gives an empty result, not an error.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Atomic because the pool's tasks count into one tally at the same time. Atomics cannot be copied,
// so a tally is carried over field by field with load().
struct Tally {
    std::atomic<std::size_t> apple{0}, broken{0}, other{0};
};

// Blocks until every file is inspected, with all tasks sharing the one inspector. The grain size
// of 1 gives single-file tasks only together with simple_partitioner, which keeps splitting down
// to the grain; the default partitioner may stop at larger chunks.
void inspectAll(const CodeSignature& signatures, const std::vector<std::string>& files, Tally& tally) {
    // One task per file: file sizes vary by orders of magnitude, so chunks
    // of files would leave one thread with the largest ones.
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, files.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                SignatureKind kind = signatures.inspect(files[i]);
                if (kind.kind == SignatureKind::Case::apple) ++tally.apple;
                else if (kind.kind == SignatureKind::Case::broken) ++tally.broken;
                else ++tally.other;
            }
        },
        tbb::simple_partitioner());
}

int provenance(const std::string& admindir, const std::string& list, int rounds) {
    std::vector<std::string> files = readLines(list);
    std::vector<double> times;
    // Lives outside the loop so that the last round's inspector, with whatever it has loaded, is
    // still there for the warm pass.
    std::unique_ptr<CodeSignature> last;
    Tally tally;
    for (int r = 0; r < rounds; ++r) {
        Tally round;
        // Started before the inspector is built, so the cost of building it belongs to the round.
        auto start = Clock::now();
        last = std::make_unique<CodeSignature>(std::make_shared<ProvenanceSigningBackend>(admindir));
        inspectAll(*last, files, round);
        times.push_back(msSince(start));
        // Assigned, not added: after 5 rounds over 1,000 files the three counts still sum to
        // 1,000.
        tally.apple = round.apple.load();
        tally.broken = round.broken.load();
        tally.other = round.other.load();
    }
    auto start = Clock::now();
    // A tally of its own keeps the warm pass out of the printed counts.
    Tally cached;
    inspectAll(*last, files, cached);
    double cachedMs = msSince(start);
    std::printf("files=%zu pool_ms=%.1f cached_ms=%.1f apple=%zu broken=%zu other=%zu threads=%d\n", files.size(),
                median(times), cachedMs, tally.apple.load(), tally.broken.load(), tally.other.load(),
                static_cast<int>(std::thread::hardware_concurrency()));
    return 0;
}

// Prints nothing, since the time is taken from outside the process, for example by the time mode.
int once(const std::string& admindir, const std::string& list) {
    CodeSignature signatures(std::make_shared<ProvenanceSigningBackend>(admindir));
    Tally tally;
    inspectAll(signatures, readLines(list), tally);
    return 0;
}

// The command is taken by value because argv points into these strings, which must be writable and
// outlive every spawn.
int timeCommand(int rounds, std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirections apply in the child only, so this program's own result line still reaches
    // its standard output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<double> times;
    int lastStatus = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        pid_t pid = 0;
        // Looks the command up in PATH. If it cannot be started, the mode ends with 1 and prints
        // no result line.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return 1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        times.push_back(msSince(start));
        // A command that exits with 3 reports 3, one killed by a signal reports -1; only the last
        // round's status is printed.
        lastStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::printf("ms=%.1f status=%d\n", median(times), lastStatus);
    return 0;
}

// Replaces a file that already exists. The temporary stream is closed at the end of its statement,
// so the text is on file before the next step uses it.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The body goes in as it is, without escaping, so callers must pass well-formed XML.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

int genRoot(const fs::path& dir) {
    fs::path home = dir / "home", config = home / ".config", root = dir / "root";
    std::vector<std::string> programs;
    // Real programs for the login items to point at. Directory order is unspecified, so which 150
    // are taken can differ between machines.
    for (const auto& e : fs::directory_iterator("/usr/bin")) {
        if (e.is_regular_file()) programs.push_back(e.path().string());
        if (programs.size() == 150) break;
    }
    for (int i = 0; i < 200; ++i) {
        // Every fourth job (3, 7, up to 199) names a program under /opt/gone, 50 in all; the
        // others cycle through the list, so with 150 programs job 160 gets number 10.
        std::string program = i % 4 == 3 ? "/opt/gone/tool" + std::to_string(i) : programs[i % programs.size()];
        std::string args = "<key>ProgramArguments</key><array><string>" + program + "</string></array>";
        std::string label = "<key>Label</key><string>com.example.job" + std::to_string(i) + "</string>";
        // The index decides the kind: 0 to 99 are agents in the home, 100 to 149 daemons in the
        // root, 150 to 199 systemd user services, which use only the program and not the plist
        // keys.
        if (i < 100) write(home / "Library/LaunchAgents" / ("job" + std::to_string(i) + ".plist"), plist(label + args + "<key>RunAtLoad</key><true/>"));
        else if (i < 150) write(root / "Library/LaunchDaemons" / ("job" + std::to_string(i) + ".plist"), plist(label + args));
        else write(config / "systemd/user" / ("job" + std::to_string(i) + ".service"), "[Service]\nExecStart=" + program + " --serve\nRestart=always\n");
    }
    for (int i = 0; i < 300; ++i) {
        std::string id = "ext" + std::to_string(100000 + i);
        // The raw strings are broken off twice to splice in the number and the host pattern; every
        // third extension, 100 of the 300, asks for all URLs.
        write(config / "google-chrome/Default/Extensions" / id / "1.0.0_0/manifest.json",
              R"({"name": "Extension )" + std::to_string(i) + R"(", "version": "1.0.0", "permissions": ["tabs", "storage"],
                  "host_permissions": [")" + (i % 3 == 0 ? "<all_urls>" : "https://example.com/*") + R"("]})");
    }
    // The length 8 is needed because the literal holds zero bytes: without it the string would end
    // after the fifth byte. With the padding each file is 4,104 bytes.
    const std::string macho = std::string("\xcf\xfa\xed\xfe\x07\x00\x00\x01", 8) + std::string(4096, '\0');
    for (int i = 0; i < 200; ++i) {
        fs::path bundle = root / "Applications" / ("App" + std::to_string(i) + ".app");
        write(bundle / "Contents/Info.plist", plist("<key>CFBundleExecutable</key><string>main</string>"
                                                    "<key>CFBundleIdentifier</key><string>com.example.app" + std::to_string(i) +
                                                    "</string><key>CFBundleShortVersionString</key><string>1." + std::to_string(i) + "</string>"));
        write(bundle / "Contents/MacOS/main", macho);
    }
    // The permission store as `flatpak permissions` lists it, through a stub
    // in the tools folder; every other app installed.
    const char* tables[] = {"devices\tcamera", "screencast\ttoken", "remote-desktop\ttoken", "devices\tmicrophone"};
    std::string listing;
    for (int i = 0; i < 200; ++i) {
        std::string app = "com.example.app" + std::to_string(i);
        // The table and the installed folder both follow from the index, so the camera and
        // remote-desktop rows always belong to apps without a folder, the screencast and
        // microphone rows to apps with one.
        listing += std::string(tables[i % 4]) + "\t" + app + "\tyes\t0x00\n";
        if (i % 2) fs::create_directories(root / "var/lib/flatpak/app" / app);
    }
    write(root / "permissions.txt", listing);
    // The stub ignores its arguments and prints the same listing for any call.
    write(root / "tools/flatpak", "#!/bin/sh\nexec cat '" + (root / "permissions.txt").string() + "'\n");
    // A file made by a stream has no execute permission, and the stub must be runnable.
    fs::permissions(root / "tools/flatpak", fs::perms::owner_all);
    return 0;
}

int scan(const std::string& home, const std::string& config, const std::string& root, int rounds) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    LiveOptions options;
    options.root = root;
    // The generated root's program stubs (flatpak), when it has them.
    if (fs::exists(root + "/tools")) options.toolsDir = root + "/tools";
    std::vector<double> times;
    std::size_t findings = 0;
    for (int r = 0; r < rounds; ++r) {
        // The environment is rebuilt inside the timed part, so its set-up counts as part of a
        // whole scan.
        auto start = Clock::now();
        SecurityEnvironment env = liveEnvironment(options);
        SecurityReport report = SecurityScanner::run(env, FullDiskAccess::granted, [](Area) {});
        times.push_back(msSince(start));
        findings = report.findings.size();
    }
    // The peak is the high-water mark of the process over all rounds, not of one scan. Linux gives
    // it in kilobytes, so 204800 prints as 200.0.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("scan_ms=%.1f findings=%zu peak_mb=%.1f\n", median(times), findings, usage.ru_maxrss / 1024.0);
    return 0;
}

// Both ends of every connection live in this process, so N connections take 2N descriptors besides
// the listener.
int hold(int count) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero, which lets the system pick a free one at bind; getsockname then writes
    // it back into the same address for the clients to use.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 4096);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // A process may raise its soft limit up to the hard one without privileges. With a soft limit
    // of 1024, 1,000 connections would not fit, as they need 2,000 descriptors.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        int client = ::socket(AF_INET, SOCK_STREAM, 0);
        // The system completes the connection from the listen queue before accept is called, so
        // one thread can play both sides in turn.
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
        int served = ::accept(listener, nullptr, nullptr);
        ::send(client, "x", 1, 0);
        fds.push_back(client);
        fds.push_back(served);
    }
    std::printf("ready\n");
    // Standard output to a pipe is buffered, so without the flush a waiting script would not see
    // the line while this process blocks below.
    std::fflush(stdout);
    char c;
    // Input bytes are discarded; the end of input or a read error ends the loop. The sockets are
    // never closed by hand and go when the process exits.
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

int snapshot(int rounds) {
    // Built once and outside the timing, unlike in scan, so the figure covers the snapshot alone.
    SecurityEnvironment env = liveEnvironment({});
    std::vector<double> times;
    std::size_t entries = 0, connections = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        auto result = NetworkMonitor::snapshot(env);
        times.push_back(msSince(start));
        entries = result.size();
        // Reset each round, so the sum over all apps describes the last snapshot only.
        connections = 0;
        for (const AppNetwork& e : result) connections += e.connections.size();
    }
    std::printf("snapshot_ms=%.1f entries=%zu connections=%zu\n", median(times), entries, connections);
    return 0;
}

}  // namespace

// The argument count must match exactly, except for time, which takes everything after the rounds
// as the command and its arguments. Anything else falls through to the usage line and exit code 2.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "provenance") return provenance(args[1], args[2], std::stoi(args[3]));
    if (args.size() == 3 && args[0] == "once") return once(args[1], args[2]);
    if (args.size() >= 3 && args[0] == "time") return timeCommand(std::stoi(args[1]), {args.begin() + 2, args.end()});
    if (args.size() == 2 && args[0] == "gen-root") return genRoot(args[1]);
    if (args.size() == 5 && args[0] == "scan") return scan(args[1], args[2], args[3], std::stoi(args[4]));
    if (args.size() == 2 && args[0] == "hold") return hold(std::stoi(args[1]));
    if (args.size() == 2 && args[0] == "snapshot") return snapshot(std::stoi(args[1]));
    std::fprintf(stderr, "usage: see the comment at the top of security_bench.cpp\n");
    return 2;
}
