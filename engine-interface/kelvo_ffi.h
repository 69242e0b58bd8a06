/*
 * The Kelvo engine's call boundary: plain C functions over integers, pointers
 * and byte buffers, usable from any language's foreign-function interface.
 *
 * Buffers. Every CallBuffer is allocated and freed by the engine. A buffer the
 * caller passes in (an argument) belongs to the engine from then on; a result
 * buffer, or the error buffer of a CallStatus, belongs to the caller until it
 * gives it back with kelvo_ffi_buffer_free. A buffer holds either one encoded
 * value or raw UTF-8 text (string arguments, internal-fault texts).
 *
 * Value encoding: integers big-endian (1, 4 or 8 bytes; two's complement when
 * signed); a flag as one byte 1 or 0; a string as a signed 32-bit byte length
 * and its UTF-8 bytes; an optional as a tag byte 0 (absent) or 1 followed by
 * the value; a sequence as a signed 32-bit count and its elements; an enum as
 * a signed 32-bit case number counted from 1; a record as its fields in
 * declared order; the engine's error as 1 (the case Failed) and its message.
 *
 * Paths (arguments and record fields that name files) are strings too: the
 * file system's bytes, with each byte that is not part of a valid UTF-8
 * character, and NUL, written as NUL and two lower-case hexadecimal digits
 * ("bad\xFFname" crosses as "bad\0ffname"). A path that is UTF-8 crosses
 * unchanged. Names shown as text are UTF-8 with U+FFFD instead.
 *
 * Status. Every function except the contract version, the checksums and the
 * observer table registration takes a CallStatus as its last argument, which
 * the caller prepares as code 0 with an empty buffer. On return:
 *   0  success; the buffer stays empty.
 *   1  expected failure (only the constructor and the operations that have an
 *      error path): the buffer holds the encoded error.
 *   2  internal fault or an argument that could not be decoded: the buffer
 *      holds the text as raw UTF-8, or is empty.
 *   3  reserved for cancelling; never produced.
 *
 * The engine object is reference counted. The constructor returns a handle
 * with one reference; a method call takes over one reference, which the caller
 * makes with kelvo_ffi_fn_clone_kelvoengine, and releases it when the call
 * ends; kelvo_ffi_fn_free_kelvoengine releases one. The last reference
 * destroys the object. Every function may be called from any thread.
 */
#ifndef KELVO_FFI_H
#define KELVO_FFI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELVO_FFI_API __attribute__((visibility("default")))

typedef struct CallBuffer {
    uint64_t capacity;
    uint64_t len;
    uint8_t* data; /* null only when capacity and len are both 0 */
} CallBuffer;

/* The caller's bytes, copied by kelvo_ffi_buffer_from_bytes. */
typedef struct ByteView {
    int32_t len; /* never negative */
    const uint8_t* data; /* null only with len 0 */
} ByteView;

typedef struct CallStatus {
    int8_t code;
    CallBuffer error_buf;
} CallStatus;

/* The caller's scan observers, reached through a handle the caller issued.
 * `walked` and `sized` run on engine worker threads, several at once; they
 * leave `out_return` untouched and report a failure by setting the status
 * (code 2, a text buffer made with kelvo_ffi_buffer_from_bytes, which the
 * engine then owns). `free` is called once per handle, when the scan call that
 * carried it ends. */
typedef void (*ScanObserverWalked)(uint64_t handle, uint64_t files, uint64_t folders, uint64_t bytes,
                                   void* out_return, CallStatus* status);
typedef void (*ScanObserverSized)(uint64_t handle, uint64_t done, uint64_t total, void* out_return,
                                  CallStatus* status);
typedef void (*ScanObserverFree)(uint64_t handle);

typedef struct ScanObserverTable {
    ScanObserverWalked walked;
    ScanObserverSized sized;
    ScanObserverFree free;
} ScanObserverTable;

/* The interface's shape. */
KELVO_FFI_API uint32_t kelvo_ffi_contract_version(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_cancel(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_confirm_and_execute(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_history(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_ignored(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_load_malware_rules(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_locked_locations(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_make_plan(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_map_children(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_map_largest_files(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_map_node(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_path_size(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_quarantine(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_quarantined_items(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_refusal(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_restore(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_restore_quarantined(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_scan_cleanup(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_scan_malware(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_scan_storage(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_set_full_disk_access(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_set_ignored(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_kelvoengine_trash_quarantined(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_constructor_kelvoengine_new(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_scanobserver_walked(void);
KELVO_FFI_API uint16_t kelvo_ffi_checksum_method_scanobserver_sized(void);

/* Stores the caller's observer table for the rest of the process (a later
 * call replaces it). The table must stay valid until the process ends. */
KELVO_FFI_API void kelvo_ffi_fn_init_callback_vtable_scanobserver(const ScanObserverTable* table);

/* Buffers. These never set the status: a negative length, null data with a
 * non-zero length or capacity, or a length above the capacity ends the
 * process. */
KELVO_FFI_API CallBuffer kelvo_ffi_buffer_from_bytes(ByteView bytes, CallStatus* status);
KELVO_FFI_API void kelvo_ffi_buffer_free(CallBuffer buf, CallStatus* status);

/* The engine object. `home` and `data_dir` are text buffers. Returns null
 * unless the status code is 0. */
KELVO_FFI_API void* kelvo_ffi_fn_constructor_kelvoengine_new(CallBuffer home, CallBuffer data_dir, CallStatus* status);
KELVO_FFI_API void* kelvo_ffi_fn_clone_kelvoengine(void* ptr, CallStatus* status);
KELVO_FFI_API void kelvo_ffi_fn_free_kelvoengine(void* ptr, CallStatus* status);

/* The 22 operations. Each takes over one reference to the object. Text
 * arguments are text buffers; the others value buffers, except integers and
 * flags (int8_t 1 or 0), which pass directly. "error path" marks those that
 * can answer with code 1. */
KELVO_FFI_API void kelvo_ffi_fn_method_kelvoengine_cancel(void* ptr, CallStatus* status);
/* -> TrashReport; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_confirm_and_execute(void* ptr, CallBuffer plan_id,
                                                                          CallStatus* status);
/* -> [HistoryBatch] */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_history(void* ptr, CallStatus* status);
/* -> [String] */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_ignored(void* ptr, CallStatus* status);
/* -> RulesInfo; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_load_malware_rules(void* ptr, CallBuffer dir,
                                                                         CallStatus* status);
/* -> [String] */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_locked_locations(void* ptr, CallStatus* status);
/* entries: [PlanEntry] value; source: text -> CleanupPlan */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_make_plan(void* ptr, CallBuffer entries, CallBuffer source,
                                                                CallStatus* status);
/* -> [MapNode] */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_map_children(void* ptr, uint32_t id, CallStatus* status);
/* -> [MapNode] */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_map_largest_files(void* ptr, uint32_t limit,
                                                                        uint64_t min_bytes, CallStatus* status);
/* -> MapNode? */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_map_node(void* ptr, uint32_t id, CallStatus* status);
/* -> UInt64? */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_path_size(void* ptr, CallBuffer path, CallStatus* status);
/* -> QuarantinedItem; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_quarantine(void* ptr, CallBuffer item, CallBuffer rule,
                                                                 CallStatus* status);
/* -> [QuarantinedItem] */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_quarantined_items(void* ptr, CallStatus* status);
/* -> String? */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_refusal(void* ptr, CallBuffer path, CallStatus* status);
/* -> RestoreResult; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_restore(void* ptr, CallBuffer batch_id, CallStatus* status);
/* -> QuarantinedItem; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_restore_quarantined(void* ptr, CallBuffer id,
                                                                          CallStatus* status);
/* observer: optional handle value (tag 0, or tag 1 and 8 bytes) -> JunkScan */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_scan_cleanup(void* ptr, int8_t include_projects,
                                                                   CallBuffer observer, CallStatus* status);
/* roots: [String] value -> MalwareScanResult; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_scan_malware(void* ptr, CallBuffer roots, CallBuffer observer,
                                                                   CallStatus* status);
/* -> MapSummary; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_scan_storage(void* ptr, CallBuffer root, CallBuffer observer,
                                                                   CallStatus* status);
KELVO_FFI_API void kelvo_ffi_fn_method_kelvoengine_set_full_disk_access(void* ptr, int8_t granted, CallStatus* status);
/* error path */
KELVO_FFI_API void kelvo_ffi_fn_method_kelvoengine_set_ignored(void* ptr, CallBuffer path, int8_t ignored,
                                                            CallStatus* status);
/* -> TrashReport; error path */
KELVO_FFI_API CallBuffer kelvo_ffi_fn_method_kelvoengine_trash_quarantined(void* ptr, CallBuffer id,
                                                                        CallStatus* status);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_FFI_H */
