// delete: moves photos to the library's Recently Deleted and records one
// deletion receipt in the photo store. Only the photos this run moved count:
// a deletion that moved nothing (nothing held, or all moved by another run
// first) records no receipt, so photos never moved are never counted as freed.

#include <chrono>
#include <ostream>
#include <unordered_set>

#include "KelvoKit/KelvoCore/deletion_receipt.h"
#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"

namespace kelvo::photos_tool {

namespace {

kit::Date now() {
    return kit::Date{std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()};
}

}  // namespace

int delete_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"library"}, {});
    if (!args) return fail(invocation, kUsage, args.error());
    if (args->positional.empty()) return fail(invocation, kUsage, "delete needs at least one id");
    auto library = open_library(args->value("library"), invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    auto store = open_store();
    if (!store) return fail(invocation, kFailure, store.error());
    kit::PhotoLibrary photos(**library);

    const auto held = photos.records(args->positional);
    std::vector<std::string> heldIDs;
    for (const auto& r : held) heldIDs.push_back(r.id);
    nlohmann::ordered_json report = {{"requested", args->positional.size()},
                                     {"held", held.size()},
                                     {"moved", 0},
                                     {"bytes", 0},
                                     {"result", "nothing held"}};
    int code = kDone;
    if (!held.empty()) {
        // Only what this run moved counts: another run may have moved some
        // of the same photos since they were read.
        auto moved = (*library)->deleteAssets(heldIDs);
        if (moved && !*moved) {
            report["result"] = "refused";
            code = kRefused;
        } else if (moved) {
            const std::unordered_set<std::string> movedIDs((*moved)->begin(), (*moved)->end());
            std::int64_t bytes = 0;
            bool exact = true;
            for (const auto& r : held)
                if (movedIDs.contains(r.id)) {
                    bytes += r.fileSize;
                    exact = exact && r.fileSizeIsExact;
                }
            report["moved"] = (*moved)->size();
            report["bytes"] = bytes;
            report["result"] = "deleted";
            if (!(*moved)->empty()) {
                const kit::DeletionReceipt receipt(kit::UUID::random(), now(),
                                                   static_cast<std::int64_t>((*moved)->size()), bytes, exact);
                auto stored = (*store)->addReceipt(receipt).get();
                if (stored) stored = (*store)->removeAssets(**moved).get();
                if (!stored) {
                    report["result"] = "deleted; photo store: " + stored.error().description();
                    code = kFailure;
                }
            }
        } else {
            report["result"] = moved.error().message;
            code = kFailure;
        }
    }
    invocation.out << json_line(report) << "\n";
    return code;
}

}  // namespace kelvo::photos_tool
