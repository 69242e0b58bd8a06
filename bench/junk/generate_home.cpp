// Makes the junk scan benchmark's home folder: the junk categories' places
// (caches, logs, device backups, Xcode and simulator data, package and editor
// caches, AI models, ...), 30 projects with their dependency and build folders,
// and ordinary documents, in fixed proportions; the same for the same seed and
// entry count.
//
//   kelvo-junk-gen <new folder> [entries] [seed]
//
// File space is reserved with fallocate (plain writes where that is not
// supported). Prints the number of entries made below the folder.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

using kelvo::bench::check;

class HomeMaker {
public:
    HomeMaker(std::string root, double scale, std::uint64_t seed) : root_(std::move(root)), scale_(scale), rng_(seed) {}

    std::uint64_t made() const { return made_; }

    // A folder below the home, with its missing parents.
    std::string folder(const std::string& relative) {
        const fs::path path = fs::path(root_) / relative;
        fs::path at = root_;
        for (const auto& part : fs::path(relative)) {
            at /= part;
            if (::mkdir(at.c_str(), 0755) == 0) ++made_;
            else check(errno == EEXIST, "make " + at.string());
        }
        return path.string();
    }

    void file(const std::string& relative, std::uint64_t size) {
        const fs::path path = fs::path(root_) / relative;
        folder(path.parent_path().lexically_relative(root_).string());
        reserve(path.string(), size);
    }

    // A bushy subtree of about `entries` (scaled) entries below `relative`:
    // one folder in eight, each below a random earlier one, then files in
    // random folders.
    void fill(const std::string& relative, std::uint64_t entries) {
        const auto count = static_cast<std::uint64_t>(static_cast<double>(entries) * scale_ + 0.5);
        std::vector<std::string> folders = {folder(relative)};
        const std::uint64_t folder_count = count / 8;
        for (std::uint64_t i = 0; i < folder_count; ++i) {
            std::string path = pick(folders) + "/d" + std::to_string(i);
            check(::mkdir(path.c_str(), 0755) == 0, "make " + path);
            ++made_;
            folders.push_back(std::move(path));
        }
        for (std::uint64_t i = folder_count; i < count; ++i) reserve(pick(folders) + "/f" + std::to_string(i), file_size());
    }

private:
    const std::string& pick(const std::vector<std::string>& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng_)];
    }

    // Mostly small files, some tens of kilobytes, a few hundred.
    std::uint64_t file_size() {
        const int p = std::uniform_int_distribution<int>(0, 9999)(rng_);
        auto between = [&](std::uint64_t lo, std::uint64_t hi) {
            return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng_);
        };
        if (p < 400) return 0;
        if (p < 7000) return between(1, 4096);
        if (p < 9500) return between(4097, 64 * 1024);
        return between(64 * 1024 + 1, 512 * 1024);
    }

    void reserve(const std::string& path, std::uint64_t size) {
        kelvo::bench::reserve(path, size);
        ++made_;
    }

    std::string root_;
    double scale_;
    std::mt19937_64 rng_;
    std::uint64_t made_ = 0;
};

// The proportions below add up to about this many entries at scale 1.
constexpr double kBaseEntries = 115'000;

void make_home(HomeMaker& h) {
    constexpr std::uint64_t MiB = 1024 * 1024;
    // System junk.
    for (int i = 0; i < 40; ++i) h.fill("Library/Caches/com.vendor.app" + std::to_string(i), 250);
    for (int i = 0; i < 10; ++i) h.fill("Library/Caches/com.apple.service" + std::to_string(i), 200);
    h.fill("Library/Logs", 800);
    for (int i = 0; i < 3; ++i) h.fill("Library/Application Support/MobileSync/Backup/0000803" + std::to_string(i), 3000);
    h.file("Library/iTunes/iPhone Software Updates/iPhone_17.0_Restore.ipsw", 64 * MiB);
    h.file("Library/iTunes/iPad Software Updates/iPad_17.0_Restore.ipsw", 64 * MiB);
    h.fill("Library/Containers/com.apple.mail/Data/Library/Mail Downloads", 500);
    h.fill(".Trash", 1500);
    for (int i = 0; i < 25; ++i) h.file("Downloads/Installer" + std::to_string(i) + (i % 2 ? ".pkg" : ".dmg"), 8 * MiB);
    // Developer junk.
    for (int i = 0; i < 12; ++i) h.fill("Library/Developer/Xcode/DerivedData/App" + std::to_string(i) + "-abcdef", 1200);
    for (int d = 0; d < 4; ++d) {
        for (int a = 0; a < 2; ++a) {
            h.fill("Library/Developer/Xcode/Archives/2024-0" + std::to_string(d + 1) + "-01/App " + std::to_string(a) +
                       ".xcarchive",
                   150);
        }
    }
    for (int v = 0; v < 4; ++v) h.fill("Library/Developer/Xcode/iOS DeviceSupport/17." + std::to_string(v), 1500);
    h.fill("Library/Developer/CoreSimulator/Caches", 1000);
    h.fill("Library/Caches/Homebrew", 1500);
    h.fill(".npm/_cacache", 8000);
    h.fill("Library/Caches/Yarn", 1000);
    h.fill("Library/Caches/pip", 1000);
    h.fill("Library/Caches/go-build", 3000);
    h.fill(".cargo/registry/src", 6000);
    h.fill(".cargo/registry/cache", 300);
    h.fill(".gradle/caches", 2000);
    h.fill("Library/Caches/CocoaPods", 500);
    h.fill("Library/Application Support/Code/Cache", 500);
    h.fill("Library/Application Support/Code/CachedData", 500);
    for (int i = 0; i < 2; ++i) h.fill("Library/Caches/JetBrains/IntelliJIdea2024." + std::to_string(i), 1000);
    for (int i = 0; i < 2; ++i) h.fill("Library/Android/sdk/system-images/android-3" + std::to_string(i), 400);
    h.file(".orbstack/data/data.img", 32 * MiB);
    // AI models.
    for (int i = 0; i < 4; ++i) h.file(".ollama/models/blobs/sha256-" + std::to_string(i), 16 * MiB);
    for (int i = 0; i < 4; ++i) h.fill(".cache/huggingface/hub/models--org--model" + std::to_string(i), 50);
    // Thirty projects: sources everywhere, dependencies and build output in most.
    for (int p = 0; p < 30; ++p) {
        const std::string dir = (p < 15 ? "Projects/app" : p < 25 ? "Developer/tool" : "Code/org/lib") + std::to_string(p);
        h.fill(dir + "/src", 150);
        if (p % 3 != 2) {
            h.file(dir + "/package.json", 2048);
            h.fill(dir + "/node_modules", 600);
            if (p % 4 == 0) h.fill(dir + "/.next", 100);
        } else if (p % 5 != 0) {
            h.file(dir + "/Cargo.toml", 1024);
            h.fill(dir + "/target", 400);
        } else {
            h.file(dir + "/pyproject.toml", 1024);
            h.fill(dir + "/.venv", 500);
        }
    }
    // What is not junk: the storage walk counts it, the junk scan never enters it.
    h.fill("Documents", 8000);
    h.fill("Pictures", 4000);
    h.fill("Music", 2000);
    h.fill("Desktop", 500);
    h.fill("Downloads/misc", 1000);
    h.fill("Library/Application Support/Apps", 5000);
    h.fill("Library/Preferences", 300);
}

int run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvo-junk-gen <new folder> [entries] [seed]\n");
        return 2;
    }
    const std::string root = argv[1];
    const double entries = argc > 2 ? std::strtod(argv[2], nullptr) : kBaseEntries;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    check(::mkdir(root.c_str(), 0755) == 0, "make " + root);
    HomeMaker maker(root, entries / kBaseEntries, seed);
    make_home(maker);
    std::printf("%llu\n", static_cast<unsigned long long>(maker.made()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvo-junk-gen: %s\n", e.what());
        return 1;
    }
}
