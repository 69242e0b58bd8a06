/*
 * Turns the engine's bytes into records by reading one field after another through a shared
 * ValueReader, whose position moves forward with each read. Record overloads call the overloads of
 * their fields, down to the primitive methods; lists and optionals go through the header's
 * templates. The order of the calls is the wire format: fields carry no names, so two swapped
 * lines would misread the bytes that follow. A failure is thrown as BridgeError, which
 * decode_value turns into a result, dropping the partly filled record.
 */
#include "engine-interface/KelvoEngine/value_reader.h"

#include "engine/base/path_escape.h"

namespace kelvo::client {

namespace {

// Runs one primitive read and turns the byte reader's ShortRead into a BridgeError, the one type
// that decode_value catches.
template <typename F>
auto checked(F&& read) {
    try {
        return read();
    } catch (const wire::ShortRead&) {
        throw BridgeError::of(BridgeError::Case::bufferOverflow);
    }
}

// Works for enums whose codes run from 1 to `last` without gaps. With last 8, code 8 is cast to
// needsAccess, while 0 and 9 throw before the cast, so `out` never gets a value without a case.
template <typename E>
void read_case(ValueReader& in, E& out, std::int32_t last) {
    const std::int32_t code = in.i32();
    if (code < 1 || code > last) throw BridgeError::of(BridgeError::Case::unexpectedEnumCase);
    out = static_cast<E>(code);
}

}  // namespace

std::uint8_t ValueReader::u8() {
    return checked([&] { return in_.u8(); });
}
std::uint32_t ValueReader::u32() {
    return checked([&] { return in_.u32(); });
}
std::int32_t ValueReader::i32() {
    return checked([&] { return in_.i32(); });
}
std::uint64_t ValueReader::u64() {
    return checked([&] { return in_.u64(); });
}
std::int64_t ValueReader::i64() {
    return checked([&] { return in_.i64(); });
}

std::string ValueReader::string() {
    const std::size_t length = count();
    // The result owns its bytes, so it stays valid after lift has given the engine's buffer back.
    // The text is not checked for UTF-8 here.
    return std::string(checked([&] { return in_.take(length); }));
}

std::size_t ValueReader::count() {
    const std::int32_t n = i32();
    // Must come before the cast, which would turn -1 into the largest size_t.
    if (n < 0) throw BridgeError::of(BridgeError::Case::bufferOverflow);
    return static_cast<std::size_t>(n);
}

bool ValueReader::optional_tag() {
    const std::uint8_t tag = u8();
    if (tag > 1) throw BridgeError::of(BridgeError::Case::unexpectedOptionalTag);
    return tag == 1;
}

void read(ValueReader& in, std::string& out) { out = in.string(); }
void read_path(ValueReader& in, std::string& out) { out = path_escape::unescaped(in.string()); }
// Has its own name because the vector template would pick read() for each string and leave the
// path escape in the result.
void read_paths(ValueReader& in, std::vector<std::string>& out) {
    const std::size_t n = in.count();
    out.clear();
    for (std::size_t i = 0; i < n; ++i) read_path(in, out.emplace_back());
}
void read(ValueReader& in, std::uint32_t& out) { out = in.u32(); }
void read(ValueReader& in, std::uint64_t& out) { out = in.u64(); }
void read(ValueReader& in, std::int64_t& out) { out = in.i64(); }
// Any byte but 0 reads as true, as the engine only ever writes 0 or 1.
void read(ValueReader& in, bool& out) { out = in.u8() != 0; }

// The number is the highest code of the enum. A case added to an enum needs its number raised
// here, or the new code is refused as unexpectedEnumCase.
void read(ValueReader& in, Safety& out) { read_case(in, out, 4); }
void read(ValueReader& in, CategoryGroup& out) { read_case(in, out, 4); }
void read(ValueReader& in, CategoryAction& out) { read_case(in, out, 2); }
void read(ValueReader& in, MapNodeKind& out) { read_case(in, out, 8); }

// Mirrors encode_plan_entries: path, bytes, a tag byte, and the category text only after tag 1.
void read(ValueReader& in, PlanEntry& out) {
    read_path(in, out.path);
    read(in, out.bytes);
    read(in, out.category);
}

void read(ValueReader& in, PathIssue& out) {
    read_path(in, out.path);
    read(in, out.reason);
}

void read(ValueReader& in, CleanupPlan& out) {
    read(in, out.id);
    read(in, out.bytes);
    read(in, out.expiresAt);
    read(in, out.source);
    read(in, out.items);
    read(in, out.rejected);
}

void read(ValueReader& in, TrashReport& out) {
    read(in, out.batchId);
    read(in, out.moved);
    read(in, out.bytesMoved);
    read(in, out.skipped);
}

void read(ValueReader& in, MovedEntry& out) {
    read_path(in, out.original);
    read_path(in, out.trashed);
    read(in, out.bytes);
}

void read(ValueReader& in, HistoryBatch& out) {
    read(in, out.batchId);
    read(in, out.at);
    read(in, out.source);
    read(in, out.bytes);
    read(in, out.moved);
    read(in, out.skipped);
    // These are original paths, so a plain read() would compile here but hand back escaped text.
    read_paths(in, out.restored);
    read(in, out.restorable);
}

void read(ValueReader& in, RestoreResult& out) {
    read_paths(in, out.restored);
    read(in, out.failed);
}

void read(ValueReader& in, JunkItem& out) {
    read_path(in, out.path);
    read(in, out.name);
    read(in, out.bytes);
    read(in, out.files);
    read(in, out.newestMtime);
    read(in, out.safety);
    read(in, out.selected);
    read(in, out.note);
}

void read(ValueReader& in, JunkCategory& out) {
    read(in, out.id);
    read(in, out.name);
    read(in, out.group);
    read(in, out.safety);
    read(in, out.action);
    read(in, out.explain);
    // Each item is decoded in full by the JunkItem overload, so the two totals below are found
    // only after the last item has been read.
    read(in, out.items);
    read(in, out.bytes);
    read(in, out.selectedBytes);
}

void read(ValueReader& in, JunkScan& out) {
    read(in, out.categories);
    read(in, out.needsAccess);
}

void read(ValueReader& in, MapSummary& out) {
    read_path(in, out.root);
    read(in, out.bytes);
    read(in, out.files);
    read(in, out.unreadableFolders);
    read(in, out.cloudPlaceholders);
    read(in, out.hardLinkBytesSkipped);
    read(in, out.elapsedMs);
    read(in, out.cancelled);
}

void read(ValueReader& in, MapNode& out) {
    read(in, out.id);
    // For the root the tag is 0 and no id bytes follow, so the name comes straight after the tag.
    read(in, out.parent);
    // Display text, taken as it stands; only the path below goes through the escape.
    read(in, out.name);
    read_path(in, out.path);
    read(in, out.bytes);
    read(in, out.files);
    read(in, out.kind);
    read(in, out.mtime);
    read(in, out.atime);
    read(in, out.childCount);
}

void read(ValueReader& in, RulesInfo& out) {
    read(in, out.rules);
    read(in, out.skippedFiles);
}

void read(ValueReader& in, MalwareMatch& out) {
    read_path(in, out.path);
    read_path(in, out.item);
    read(in, out.rule);
    read(in, out.description);
    read(in, out.author);
    read(in, out.source);
    read(in, out.severity);
}

void read(ValueReader& in, MalwareScanResult& out) {
    read(in, out.filesScanned);
    read(in, out.filesSkipped);
    read(in, out.bytesScanned);
    read(in, out.matches);
    read(in, out.elapsedMs);
    read(in, out.cancelled);
}

void read(ValueReader& in, QuarantinedItem& out) {
    // The id is plain text, while the two locations after it are paths and need unescaping.
    read(in, out.id);
    read_path(in, out.original);
    read_path(in, out.stored);
    read(in, out.rule);
    read(in, out.at);
    read(in, out.resolved);
}

void read(ValueReader& in, KelvoError& out) {
    // The error starts with its case code, and Failed, the only case, is 1. Another code throws
    // before the message is read.
    if (in.i32() != 1) throw BridgeError::of(BridgeError::Case::unexpectedEnumCase);
    read(in, out.message);
}

}  // namespace kelvo::client
