/*
 * Hands a command over to the helper program by replacing the running process, so on success the
 * helper's exit code is the caller's.
 */
#include "KelvoKit/tools/kelvo_photos/media_helper.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kelvo::photos_tool {

int run_in_media_helper(std::string_view command, const Invocation& invocation) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return fail(invocation, kFailure, "cannot find this program's folder: " + ec.message());
    const std::string helper = (self.parent_path() / kMediaHelper).string();
    std::vector<std::string> words{helper, std::string(command)};
    words.insert(words.end(), invocation.args.begin(), invocation.args.end());
    std::vector<char*> argv;
    // These pointers refer into words, which must not change or go away before execv.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Text still buffered in the streams would be lost when the process image is replaced.
    invocation.out.flush();
    invocation.err.flush();
    ::execv(helper.c_str(), argv.data());
    return fail(invocation, kFailure, helper + ": " + std::strerror(errno));
}

}  // namespace kelvo::photos_tool
