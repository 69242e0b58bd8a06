// The exported functions that describe the interface and manage buffers.

#include "engine-interface/contract.h"
#include "engine-interface/ffi/call_buffer.h"
#include "engine-interface/ffi/scan_observer_proxy.h"
#include "engine-interface/kelvo_ffi.h"

using namespace kelvo;
using kelvo::ffi::fatal_fault;

extern "C" {

// Needs neither a handle nor a status, so it can be called before an engine exists.
uint32_t kelvo_ffi_contract_version(void) { return contract::kVersion; }

// The exported symbol carries the object and the member, but the lookup gets the member's name
// alone: the function ending in kelvoengine_cancel asks for "cancel". A renamed operation has to
// change in both places.
uint16_t kelvo_ffi_checksum_method_kelvoengine_cancel(void) { return contract::checksum_of("cancel"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_confirm_and_execute(void) {
    return contract::checksum_of("confirm_and_execute");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_history(void) { return contract::checksum_of("history"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_ignored(void) { return contract::checksum_of("ignored"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_load_malware_rules(void) {
    return contract::checksum_of("load_malware_rules");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_locked_locations(void) {
    return contract::checksum_of("locked_locations");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_make_plan(void) { return contract::checksum_of("make_plan"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_map_children(void) { return contract::checksum_of("map_children"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_map_largest_files(void) {
    return contract::checksum_of("map_largest_files");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_map_node(void) { return contract::checksum_of("map_node"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_path_size(void) { return contract::checksum_of("path_size"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_quarantine(void) { return contract::checksum_of("quarantine"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_quarantined_items(void) {
    return contract::checksum_of("quarantined_items");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_refusal(void) { return contract::checksum_of("refusal"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_restore(void) { return contract::checksum_of("restore"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_restore_quarantined(void) {
    return contract::checksum_of("restore_quarantined");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_scan_cleanup(void) { return contract::checksum_of("scan_cleanup"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_scan_malware(void) { return contract::checksum_of("scan_malware"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_scan_storage(void) { return contract::checksum_of("scan_storage"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_set_full_disk_access(void) {
    return contract::checksum_of("set_full_disk_access");
}
uint16_t kelvo_ffi_checksum_method_kelvoengine_set_ignored(void) { return contract::checksum_of("set_ignored"); }
uint16_t kelvo_ffi_checksum_method_kelvoengine_trash_quarantined(void) {
    return contract::checksum_of("trash_quarantined");
}
// The constructor and the observer's methods are looked up by bare name too, with no type in
// front. Engine operations and observer methods therefore share one set of names, and an engine
// operation called "walked" would ask for the same entry as the observer's.
uint16_t kelvo_ffi_checksum_constructor_kelvoengine_new(void) { return contract::checksum_of("new"); }
uint16_t kelvo_ffi_checksum_method_scanobserver_walked(void) { return contract::checksum_of("walked"); }
uint16_t kelvo_ffi_checksum_method_scanobserver_sized(void) { return contract::checksum_of("sized"); }

// There is no status parameter, so this call has no way to report an error to its caller.
void kelvo_ffi_fn_init_callback_vtable_scanobserver(const ScanObserverTable* table) {
    ffi::register_observer_table(table);
}

// The bytes are copied, so the caller may drop its own memory once this returns. The status is
// left untouched: a malformed view ends the process instead of being reported.
CallBuffer kelvo_ffi_buffer_from_bytes(ByteView bytes, CallStatus* /*status*/) {
    // Has to come before the cast below, where a length of -1 would turn into the largest
    // std::size_t.
    if (bytes.len < 0) fatal_fault("a byte view has a negative length");
    // A null view of length 0 is accepted and gives an empty buffer without the pointer being
    // read.
    if (bytes.data == nullptr && bytes.len != 0) fatal_fault("a byte view with a length has no data");
    return ffi::make_buffer({reinterpret_cast<const char*>(bytes.data), static_cast<std::size_t>(bytes.len)});
}

// Meant for buffers the caller still owns, such as results it has read. A buffer passed as an
// argument to an engine call is released by that call's OwnedBuffer, so giving it here as well
// would free it twice.
void kelvo_ffi_buffer_free(CallBuffer buf, CallStatus* /*status*/) { ffi::release_buffer(buf); }

}  // extern "C"
