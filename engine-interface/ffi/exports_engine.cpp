// The exported functions of the engine object: constructor, clone, free and
// the 22 operations. Each takes over its argument buffers (released however
// the call ends) and, for a method, one reference to the object; decodes the
// arguments in order; runs the operation; and answers through serve_call.

#include "engine-interface/ffi/arguments.h"
#include "engine-interface/ffi/call_buffer.h"
#include "engine-interface/ffi/engine_handle.h"
#include "engine-interface/ffi/kelvo_engine.h"
#include "engine-interface/ffi/observer_argument.h"
#include "engine-interface/ffi/serve_call.h"
#include "engine-interface/ffi/value_encoder.h"
#include "engine-interface/kelvo_ffi.h"

using namespace kelvo::ffi;

namespace {

// For operations that cannot fail with a KelvoError. The encoded bytes last until the end of the
// statement, by which time make_buffer has copied them.
template <typename T>
CallBuffer value_buffer(const T& value) {
    return make_buffer(encode_value(value));
}

// For operations that can fail: an error is passed on unchanged for serve_call to report, and only
// a success is encoded into a buffer.
template <typename T>
Outcome<CallBuffer> outcome_buffer(const Outcome<T>& outcome) {
    if (!outcome) return std::unexpected(outcome.error());
    return value_buffer(*outcome);
}

}  // namespace

extern "C" {

// The lambda names its return type because its branches return different types, an unexpected
// error and a plain pointer, from which none could be deduced.
void* kelvo_ffi_fn_constructor_kelvoengine_new(CallBuffer home, CallBuffer data_dir, CallStatus* status) {
    return serve_call<void*>(status, [&]() -> Outcome<void*> {
        // Both buffers are taken over before either is decoded, so a home that fails to decode
        // still releases data_dir. If both are bad, the error names home.
        const OwnedBuffer home_arg(home), data_dir_arg(data_dir);
        std::string home_path = text_arg("home", home_arg);
        std::string data_path = text_arg("data_dir", data_dir_arg);
        auto engine = KelvoEngine::open(std::move(home_path), std::move(data_path));
        if (!engine) return std::unexpected(engine.error());
        // The new count is 1, and that reference belongs to the caller until it calls the free
        // function.
        return new_handle(std::move(*engine));
    });
}

// The incoming reference is only borrowed here, unlike in the methods below, which use theirs up.
// A caller that wants to keep its engine clones before a method call: the count goes from 1 to 2,
// and back to 1 when the method ends. The pointer returned is the same address.
void* kelvo_ffi_fn_clone_kelvoengine(void* ptr, CallStatus* status) {
    return serve_call<void*>(status, [&] { return clone_handle(ptr); });
}

// Gives up one reference. The engine itself is destroyed here only if no other holder, such as a
// call still running on another thread, has one left.
void kelvo_ffi_fn_free_kelvoengine(void* ptr, CallStatus* status) {
    serve_call<void>(status, [&] { release_handle(ptr); });
}

void kelvo_ffi_fn_method_kelvoengine_cancel(void* ptr, CallStatus* status) {
    serve_call<void>(status, [&] {
        // Holds the caller's reference until the lambda ends, so the engine cannot be destroyed
        // under the call even if the application frees its own handle meanwhile.
        const EngineReference engine(ptr);
        engine->cancel();
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_confirm_and_execute(void* ptr, CallBuffer plan_id, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        // Buffers are owned before the handle is checked. A null handle makes EngineReference
        // throw, and the unwinding then releases the buffer; in the opposite order it would leak.
        // The other methods with buffers keep this order.
        const OwnedBuffer plan_id_arg(plan_id);
        const EngineReference engine(ptr);
        // The text is decoded while the call's argument is built, so a bad plan_id throws before
        // anything is confirmed or executed.
        return outcome_buffer(engine->confirm_and_execute(text_arg("plan_id", plan_id_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_history(void* ptr, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        return value_buffer(engine->history());
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_ignored(void* ptr, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        return value_buffer(engine->ignored());
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_load_malware_rules(void* ptr, CallBuffer dir, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer dir_arg(dir);
        const EngineReference engine(ptr);
        return outcome_buffer(engine->load_malware_rules(text_arg("dir", dir_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_locked_locations(void* ptr, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        return value_buffer(engine->locked_locations());
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_make_plan(void* ptr, CallBuffer entries, CallBuffer source,
                                                     CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer entries_arg(entries), source_arg(source);
        const EngineReference engine(ptr);
        // Decoded in a statement of its own because C++ leaves the order in which a call's
        // arguments are evaluated open. With both decoders inside the call, either error could
        // come first when entries and source are both bad.
        const auto plan_entries = plan_entries_arg("entries", entries_arg);
        return value_buffer(engine->make_plan(plan_entries, text_arg("source", source_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_map_children(void* ptr, uint32_t id, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        // The result is an empty list, not an error, while no map is kept.
        return value_buffer(engine->map_children(id));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_map_largest_files(void* ptr, uint32_t limit, uint64_t min_bytes,
                                                             CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        return value_buffer(engine->map_largest_files(limit, min_bytes));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_map_node(void* ptr, uint32_t id, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        // An id without a node, or no kept map at all, is encoded as an absent value and the call
        // still succeeds.
        return value_buffer(engine->map_node(id));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_path_size(void* ptr, CallBuffer path, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer path_arg(path);
        const EngineReference engine(ptr);
        // A size that cannot be had is encoded as an absent value, not raised as an error.
        return value_buffer(engine->path_size(text_arg("path", path_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_quarantine(void* ptr, CallBuffer item, CallBuffer rule, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer item_arg(item), rule_arg(rule);
        const EngineReference engine(ptr);
        // A separate statement again, so that a bad item is reported ahead of a bad rule.
        const std::string item_path = text_arg("item", item_arg);
        return outcome_buffer(engine->quarantine(item_path, text_arg("rule", rule_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_quarantined_items(void* ptr, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const EngineReference engine(ptr);
        return value_buffer(engine->quarantined_items());
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_refusal(void* ptr, CallBuffer path, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer path_arg(path);
        const EngineReference engine(ptr);
        // A refusal is the answer, not a failure: the call succeeds with the text for a refused
        // path and with an absent value otherwise.
        return value_buffer(engine->refusal(text_arg("path", path_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_restore(void* ptr, CallBuffer batch_id, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer batch_id_arg(batch_id);
        const EngineReference engine(ptr);
        return outcome_buffer(engine->restore(text_arg("batch_id", batch_id_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_restore_quarantined(void* ptr, CallBuffer id, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer id_arg(id);
        const EngineReference engine(ptr);
        return outcome_buffer(engine->restore_quarantined(text_arg("id", id_arg)));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_scan_cleanup(void* ptr, int8_t include_projects, CallBuffer observer,
                                                        CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer observer_arg(observer);
        // Built before the handle check and the flag, so it already exists and is destroyed with
        // the call if either of them throws. It also outlives the scan, which works with the
        // pointer obtained from it.
        const ObserverArgument scan_observer(observer_arg);
        const EngineReference engine(ptr);
        const bool projects = flag_arg("include_projects", include_projects);
        // The observer is asked for after the flag has been decoded, which keeps errors in the
        // order of the parameters.
        return value_buffer(engine->scan_cleanup(projects, scan_observer.get("observer")));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_scan_malware(void* ptr, CallBuffer roots, CallBuffer observer,
                                                        CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer roots_arg(roots), observer_arg(observer);
        const ObserverArgument scan_observer(observer_arg);
        const EngineReference engine(ptr);
        // The roots are decoded in full before the scan starts, so one bad list means nothing is
        // scanned.
        const auto root_paths = strings_arg("roots", roots_arg);
        return outcome_buffer(engine->scan_malware(root_paths, scan_observer.get("observer")));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_scan_storage(void* ptr, CallBuffer root, CallBuffer observer,
                                                        CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer root_arg(root), observer_arg(observer);
        const ObserverArgument scan_observer(observer_arg);
        const EngineReference engine(ptr);
        const std::string root_path = text_arg("root", root_arg);
        // Only the summary crosses here; the tree stays with the engine, where the map queries
        // read it by node id.
        return outcome_buffer(engine->scan_storage(root_path, scan_observer.get("observer")));
    });
}

void kelvo_ffi_fn_method_kelvoengine_set_full_disk_access(void* ptr, int8_t granted, CallStatus* status) {
    serve_call<void>(status, [&] {
        const EngineReference engine(ptr);
        // A value that is not a flag throws before the setter runs, so the setting keeps its
        // earlier state.
        engine->set_full_disk_access(flag_arg("granted", granted));
    });
}

void kelvo_ffi_fn_method_kelvoengine_set_ignored(void* ptr, CallBuffer path, int8_t ignored, CallStatus* status) {
    serve_call<void>(status, [&] {
        const OwnedBuffer path_arg(path);
        const EngineReference engine(ptr);
        const std::string ignored_path = text_arg("path", path_arg);
        // The outcome is returned from the lambda, unlike in the setter above, because storing the
        // path can fail and the error has to reach the status.
        return engine->set_ignored(ignored_path, flag_arg("ignored", ignored));
    });
}

CallBuffer kelvo_ffi_fn_method_kelvoengine_trash_quarantined(void* ptr, CallBuffer id, CallStatus* status) {
    return serve_call<CallBuffer>(status, [&] {
        const OwnedBuffer id_arg(id);
        const EngineReference engine(ptr);
        return outcome_buffer(engine->trash_quarantined(text_arg("id", id_arg)));
    });
}

}  // extern "C"
