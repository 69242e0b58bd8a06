// Makes the benchmark's folder tree: a reproducible mix of nested folders,
// files of mixed sizes, sparse files, hard links and symbolic links, the same
// for the same seed and entry count.
//
//   kelvo-walk-gen <new folder> [entries] [seed]
//
// File space is reserved with fallocate (plain writes where that is not
// supported), so a large tree is made in seconds but allocates its blocks.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

using kelvo::bench::check;
using kelvo::bench::reserve;
using kelvo::bench::Space;

// Sizes as they fall in a home folder: mostly small, a long tail of large.
std::uint64_t file_size(std::mt19937_64& rng) {
    const auto pick = std::uniform_int_distribution<int>(0, 9999)(rng);
    auto between = [&](std::uint64_t lo, std::uint64_t hi) { return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng); };
    if (pick < 500) return 0;
    if (pick < 7000) return between(1, 4096);
    if (pick < 9300) return between(4097, 64 * 1024);
    if (pick < 9985) return between(64 * 1024 + 1, 512 * 1024);
    return between(1024 * 1024, 4 * 1024 * 1024);
}

int run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvo-walk-gen <new folder> [entries] [seed]\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::uint64_t entries = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200000;
    std::mt19937_64 rng(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    check(::mkdir(root.c_str(), 0755) == 0, "make " + root);

    // Folders first: each new folder goes below a random earlier one, which
    // gives a bushy tree some ten levels deep.
    const std::uint64_t folder_count = entries / 12;
    std::vector<std::string> folders = {root};
    for (std::uint64_t i = 0; i < folder_count; ++i) {
        const std::string& parent = folders[std::uniform_int_distribution<std::size_t>(0, folders.size() - 1)(rng)];
        std::string path = parent + "/dir" + std::to_string(i);
        check(::mkdir(path.c_str(), 0755) == 0, "make " + path);
        folders.push_back(std::move(path));
    }

    // The rest: files, and among them 1% hard links to earlier files, 2%
    // symbolic links and 0.5% sparse files.
    std::vector<std::string> files;
    auto any_folder = [&] { return folders[std::uniform_int_distribution<std::size_t>(0, folders.size() - 1)(rng)]; };
    for (std::uint64_t i = folder_count; i < entries; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 999)(rng);
        const std::string path = any_folder() + "/file" + std::to_string(i);
        if (kind < 10 && !files.empty()) {
            const std::string& target = files[std::uniform_int_distribution<std::size_t>(0, files.size() - 1)(rng)];
            check(::link(target.c_str(), path.c_str()) == 0, "link " + path);
        } else if (kind < 30) {
            const std::string target = "../file" + std::to_string(std::uniform_int_distribution<std::uint64_t>(0, i)(rng));
            check(::symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
        } else {
            const bool sparse = kind < 35;
            reserve(path, sparse ? 64 * 1024 * 1024 : file_size(rng), sparse ? Space::Holes : Space::Allocated);
            files.push_back(path);
        }
    }
    std::printf("%llu\n", static_cast<unsigned long long>(entries));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvo-walk-gen: %s\n", e.what());
        return 1;
    }
}
