/*
 * Picks the entry of commands() whose name equals argv[1] and hands it the remaining words with
 * the two streams; the entry's return value becomes the result of run. A missing or unknown name
 * prints the usage text, built from the same table, and gives kUsage. A std::exception that
 * escapes a command ends as a message and kFailure.
 */
#include "KelvoKit/tools/kelvo_photos/harness.h"

#include <ostream>

namespace kelvo::photos_tool {

namespace {

void usage(std::ostream& err) {
    err << "usage:\n";
    for (const auto& command : commands()) err << "  kelvo-photos " << command.name << " " << command.usage << "\n";
    err << "JSON on standard output; exit 0 done, 1 failure, 2 usage, 3 refused.\n"
           "The library: --library, else KELVO_PHOTOS_LIBRARY, else \"Photos Library.photoslibrary\" in the "
           "Pictures folder.\n";
}

}  // namespace

int fail(const Invocation& invocation, int code, std::string_view message) {
    invocation.err << "kelvo-photos: " << message << "\n";
    return code;
}

int run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        usage(err);
        return kUsage;
    }
    const std::string_view name = argv[1];
    for (const auto& command : commands()) {
        if (command.name != name) continue;
        // With no words after the name, argv + 2 equals argv + argc and args is empty.
        Invocation invocation{std::vector<std::string>(argv + 2, argv + argc), out, err};
        try {
            return command.run(invocation);
        } catch (const std::exception& e) {
            return fail(invocation, kFailure, e.what());
        }
    }
    usage(err);
    return kUsage;
}

}  // namespace kelvo::photos_tool
