// recover: the library's Recover, bringing deleted photos back from Recently
// Deleted. Deletion receipts stay as they were.

#include <ostream>

#include <nlohmann/json.hpp>

#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"

namespace kelvo::photos_tool {

// The missing-id check comes before open_library because opening may already move photos to the
// Trash. For the same reason, an id that has spent its 30 days may have left Recently Deleted
// before recover looks for it.
int recover_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"library"}, {});
    if (!args) return fail(invocation, kUsage, args.error());
    if (args->positional.empty()) return fail(invocation, kUsage, "recover needs at least one id");
    auto library = open_library(args->value("library"), invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    auto recovered = (*library)->recover(args->positional);
    if (!recovered) return fail(invocation, kFailure, recovered.error().message);
    // "requested" counts the ids as typed, repeats included, so it need not match what was
    // recovered.
    invocation.out << json_line(nlohmann::ordered_json{{"requested", args->positional.size()}, {"recovered", *recovered}})
                   << "\n";
    return kDone;
}

}  // namespace kelvo::photos_tool
