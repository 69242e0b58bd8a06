// Each operation clones the handle for the call, encodes its arguments into
// buffers the engine takes over, calls the exported function and decodes the
// result. Nothing touches this object after the clone, so it may be destroyed
// while a call is in progress.

#include "engine-interface/KelvoEngine/kelvo_engine.h"

#include "engine-interface/KelvoEngine/engine_call.h"
#include "engine-interface/KelvoEngine/value_reader.h"
#include "engine-interface/KelvoEngine/value_writer.h"
#include "engine-interface/kelvo_ffi.h"
#include "engine/base/path_escape.h"

namespace kelvo::client {

namespace {

// Runs the call and decodes its raw buffer into T. A failure can come from either step: a bad
// status returns before lift is reached, and lift reports bytes it cannot decode. Both leave in
// the same EngineResult, so callers treat them alike.
template <typename T, typename Call>
EngineResult<T> lifted(ErrorPath path, Call&& call) {
    auto raw = call_engine(path, std::forward<Call>(call));
    if (!raw) return std::unexpected(std::move(raw.error()));
    return lift<T>(*raw);
}

// A path crosses as text with what is not UTF-8 escaped.
CallBuffer path_buffer(std::string_view path) { return text_buffer(path_escape::escaped(path)); }

// Takes the list by value so the decoded one can be moved in and rewritten in place; order and
// count stay as received.
std::vector<std::string> unescaped_paths(std::vector<std::string> texts) {
    for (std::string& text : texts) text = path_escape::unescaped(text);
    return texts;
}

}  // namespace

// Static, because there is no engine to clone yet. The returned handle already counts as one
// reference, which the new object takes over and its destructor gives back.
EngineResult<std::unique_ptr<KelvoEngine>> KelvoEngine::create(const std::string& home, const std::string& dataDir) {
    auto handle = call_engine(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_constructor_kelvoengine_new(path_buffer(home), path_buffer(dataDir), status);
    });
    if (!handle) return std::unexpected(std::move(handle.error()));
    return std::make_unique<KelvoEngine>(*handle);
}

// Frees pointer itself and not a clone, since freeing a clone would leave the original reference
// counted. A failure here stops the process, as a destructor has no way to report it.
KelvoEngine::~KelvoEngine() {
    if (pointer == nullptr) return;
    or_stop(call_engine(ErrorPath::none, [&](CallStatus* status) { kelvo_ffi_fn_free_kelvoengine(pointer, status); }));
}

// The operations below call this inside the lambda of their own call_engine; the separate status
// here keeps the two outcomes apart. An override changes the handle those operations use, but not
// the one the destructor frees.
void* KelvoEngine::clonePointer() {
    return or_stop(call_engine(ErrorPath::none,
                               [&](CallStatus* status) { return kelvo_ffi_fn_clone_kelvoengine(pointer, status); }));
}

// A scan keeps its caller blocked, so this is meant to overlap it; that works because each call
// uses its own reference to the engine.
void KelvoEngine::cancel() {
    or_stop(call_engine(ErrorPath::none,
                        [&](CallStatus* status) { kelvo_ffi_fn_method_kelvoengine_cancel(clonePointer(), status); }));
}

// With ErrorPath::kelvoError, status 1 is decoded and returned as a KelvoError, and an engine
// panic comes back as a BridgeError, so the process goes on in both cases. An interface mismatch
// still stops it.
EngineResult<TrashReport> KelvoEngine::confirmAndExecute(const std::string& planId) {
    return lifted<TrashReport>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_confirm_and_execute(clonePointer(), text_buffer(planId), status);
    });
}

// ErrorPath::none with or_stop means that any failure, including a list that cannot be decoded,
// ends the process; an empty list is an ordinary result.
std::vector<HistoryBatch> KelvoEngine::history() {
    return or_stop(lifted<std::vector<HistoryBatch>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_history(clonePointer(), status);
    }));
}

// The elements are plain strings to lift, so the path escapes are undone here.
std::vector<std::string> KelvoEngine::ignored() {
    return unescaped_paths(or_stop(lifted<std::vector<std::string>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_ignored(clonePointer(), status);
    })));
}

EngineResult<RulesInfo> KelvoEngine::loadMalwareRules(const std::string& dir) {
    return lifted<RulesInfo>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_load_malware_rules(clonePointer(), path_buffer(dir), status);
    });
}

std::vector<std::string> KelvoEngine::lockedLocations() {
    return unescaped_paths(or_stop(lifted<std::vector<std::string>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_locked_locations(clonePointer(), status);
    })));
}

// The encoded entries are copied into an engine buffer before the engine function runs, so the
// caller's vector need only last for this call. source is not a path and is sent unescaped.
CleanupPlan KelvoEngine::makePlan(const std::vector<PlanEntry>& entries, const std::string& source) {
    return or_stop(lifted<CleanupPlan>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_make_plan(clonePointer(), bytes_buffer(encode_plan_entries(entries)),
                                                         text_buffer(source), status);
    }));
}

std::vector<MapNode> KelvoEngine::mapChildren(std::uint32_t id) {
    return or_stop(lifted<std::vector<MapNode>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_map_children(clonePointer(), id, status);
    }));
}

std::vector<MapNode> KelvoEngine::mapLargestFiles(std::uint32_t limit, std::uint64_t minBytes) {
    return or_stop(lifted<std::vector<MapNode>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_map_largest_files(clonePointer(), limit, minBytes, status);
    }));
}

std::optional<MapNode> KelvoEngine::mapNode(std::uint32_t id) {
    return or_stop(lifted<std::optional<MapNode>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_map_node(clonePointer(), id, status);
    }));
}

// The optional keeps a size of 0 apart from no size at all; only a failure of the call itself
// stops the process.
std::optional<std::uint64_t> KelvoEngine::pathSize(const std::string& path) {
    return or_stop(lifted<std::optional<std::uint64_t>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_path_size(clonePointer(), path_buffer(path), status);
    }));
}

// item is a path and gets escaped; rule is ordinary text and is sent as it stands.
EngineResult<QuarantinedItem> KelvoEngine::quarantine(const std::string& item, const std::string& rule) {
    return lifted<QuarantinedItem>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_quarantine(clonePointer(), path_buffer(item), text_buffer(rule), status);
    });
}

std::vector<QuarantinedItem> KelvoEngine::quarantinedItems() {
    return or_stop(lifted<std::vector<QuarantinedItem>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_quarantined_items(clonePointer(), status);
    }));
}

// The answer is a message and not a path, so it is returned without unescaping.
std::optional<std::string> KelvoEngine::refusal(const std::string& path) {
    return or_stop(lifted<std::optional<std::string>>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_refusal(clonePointer(), path_buffer(path), status);
    }));
}

EngineResult<RestoreResult> KelvoEngine::restore(const std::string& batchId) {
    return lifted<RestoreResult>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_restore(clonePointer(), text_buffer(batchId), status);
    });
}

EngineResult<QuarantinedItem> KelvoEngine::restoreQuarantined(const std::string& id) {
    return lifted<QuarantinedItem>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_restore_quarantined(clonePointer(), text_buffer(id), status);
    });
}

// observer is held by value, so its reference lasts until the blocking call returns. A null one
// goes through the encoder as well, so the argument buffer is sent in either case.
JunkScan KelvoEngine::scanCleanup(bool includeProjects, std::shared_ptr<ScanObserver> observer) {
    return or_stop(lifted<JunkScan>(ErrorPath::none, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_scan_cleanup(clonePointer(), includeProjects ? 1 : 0,
                                                            bytes_buffer(encode_observer(observer)), status);
    }));
}

// The roots travel as one encoded list, not as one path_buffer each; an empty vector is sent like
// any other, with no check on this side.
EngineResult<MalwareScanResult> KelvoEngine::scanMalware(const std::vector<std::string>& roots,
                                                         std::shared_ptr<ScanObserver> observer) {
    return lifted<MalwareScanResult>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_scan_malware(clonePointer(), bytes_buffer(encode_paths(roots)),
                                                            bytes_buffer(encode_observer(observer)), status);
    });
}

EngineResult<MapSummary> KelvoEngine::scanStorage(const std::string& root, std::shared_ptr<ScanObserver> observer) {
    return lifted<MapSummary>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_scan_storage(clonePointer(), path_buffer(root),
                                                            bytes_buffer(encode_observer(observer)), status);
    });
}

void KelvoEngine::setFullDiskAccess(bool granted) {
    or_stop(call_engine(ErrorPath::none, [&](CallStatus* status) {
        kelvo_ffi_fn_method_kelvoengine_set_full_disk_access(clonePointer(), granted ? 1 : 0, status);
    }));
}

// With no value to decode, the outcome of call_engine is already an EngineResult<void>, and a
// failure goes straight to the caller.
EngineResult<void> KelvoEngine::setIgnored(const std::string& path, bool ignored) {
    return call_engine(ErrorPath::kelvoError, [&](CallStatus* status) {
        kelvo_ffi_fn_method_kelvoengine_set_ignored(clonePointer(), path_buffer(path), ignored ? 1 : 0, status);
    });
}

EngineResult<TrashReport> KelvoEngine::trashQuarantined(const std::string& id) {
    return lifted<TrashReport>(ErrorPath::kelvoError, [&](CallStatus* status) {
        return kelvo_ffi_fn_method_kelvoengine_trash_quarantined(clonePointer(), text_buffer(id), status);
    });
}

}  // namespace kelvo::client
