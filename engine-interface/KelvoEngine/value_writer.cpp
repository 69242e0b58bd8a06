/*
 * Builds the byte strings for plan entries, path lists and the scan observer. The two list
 * encoders run inside encoded(), which owns the writer and stops the application on a length that
 * cannot be encoded. The observer is a tag and at most a handle, with no length to exceed, so it
 * uses a writer directly.
 */
#include "engine-interface/KelvoEngine/value_writer.h"

#include "engine-interface/KelvoEngine/callback_handles.h"
#include "engine-interface/KelvoEngine/fatal_stop.h"
#include "engine-interface/wire/byte_writer.h"
#include "engine/base/path_escape.h"

namespace kelvo::client {

namespace {

// A length past the encoding's limit cannot be sent; the operations that send
// lists have no way to report it, so it stops the application.
template <typename F>
std::string encoded(F&& write) {
    try {
        wire::ByteWriter out;
        write(out);
        return out.take();
    } catch (const wire::TooLongToEncode& e) {
        fatal_stop(e.what());
    }
}

}  // namespace

std::string encode_plan_entries(const std::vector<PlanEntry>& entries) {
    return encoded([&](wire::ByteWriter& out) {
        out.length(entries.size());
        for (const PlanEntry& entry : entries) {
            out.string(path_escape::escaped(entry.path));
            out.u64(entry.bytes);
            // An empty category still gets tag 1 and an empty text, which keeps it distinct from
            // no category.
            out.u8(entry.category ? 1 : 0);
            if (entry.category) out.string(*entry.category);
        }
    });
}

std::string encode_paths(const std::vector<std::string>& paths) {
    return encoded([&](wire::ByteWriter& out) {
        out.length(paths.size());
        for (const std::string& path : paths) out.string(path_escape::escaped(path));
    });
}

std::string encode_observer(const std::shared_ptr<ScanObserver>& observer) {
    wire::ByteWriter out;
    if (!observer) {
        out.u8(0);
    } else {
        out.u8(1);
        // Registration happens here, while encoding, so each call with an observer adds a handle.
        out.u64(callback_handles().insert(observer));
    }
    return out.take();
}

}  // namespace kelvo::client
