// index: every photo and video of the library into the photo store, printed
// as {"library","photos","videos","assets":[coded AssetRecords]}.

#include <ostream>

#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"

namespace kelvo::photos_tool {

int index_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"library"}, {});
    if (!args) return fail(invocation, kUsage, args.error());
    if (!args->positional.empty()) return fail(invocation, kUsage, "index takes no arguments");
    auto library = open_library(args->value("library"), invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    auto store = open_store();
    if (!store) return fail(invocation, kFailure, store.error());

    const auto records = kit::PhotoLibrary(**library).indexAll([](std::int64_t, std::int64_t) {});
    // The store writes on its own thread while the records are printed; the
    // document is closed only once they are stored, so output of a failed
    // run is never valid JSON.
    auto stored = (*store)->replaceAllAssets(records);

    std::int64_t videos = 0;
    for (const auto& r : records) videos += r.kind == kit::MediaKind::video;
    // Streamed one record at a time: a whole document would cost more than the records.
    auto& out = invocation.out;
    nlohmann::ordered_json head = nlohmann::ordered_json::object();
    json_path::put(head, "library", (*library)->root());
    std::string opening = json_line(head);
    opening.pop_back();  // the other members follow the library's
    out << opening << ",\"photos\":" << static_cast<std::int64_t>(records.size()) - videos << ",\"videos\":" << videos
        << ",\"assets\":[";
    bool first = true;
    for (const auto& r : records) {
        out << (first ? "" : ",") << json_line(kit::encode(r));
        first = false;
    }
    if (auto done = stored.get(); !done) {
        out << "\n";
        return fail(invocation, kFailure, "photo store: " + done.error().description());
    }
    out << "]}\n";
    return out.good() ? kDone : fail(invocation, kFailure, "cannot write the output");
}

}  // namespace kelvo::photos_tool
