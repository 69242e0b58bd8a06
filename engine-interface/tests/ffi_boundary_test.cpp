// The boundary's own functions: contract version and checksums, buffers,
// the object handle's references, and the three status codes an exported call
// answers with.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine-interface/contract.h"
#include "engine-interface/ffi/value_encoder.h"
#include "engine-interface/tests/ffi_test_support.h"
#include "engine-interface/tests/wire_goldens.h"
#include "test-support/scratch_dir.h"

namespace kelvo::ffi {
namespace {

using namespace kelvo::ffi::testing;
using kelvo::wire::testing::from_hex;

TEST(FfiBoundary, AnswersContractVersion30AndEachFunctionsOwnChecksum) {
    EXPECT_EQ(kelvo_ffi_contract_version(), 30u);
    // In the order of the signature table.
    const std::array<std::uint16_t (*)(), 25> exported = {
        kelvo_ffi_checksum_method_kelvoengine_cancel,
        kelvo_ffi_checksum_method_kelvoengine_confirm_and_execute,
        kelvo_ffi_checksum_method_kelvoengine_history,
        kelvo_ffi_checksum_method_kelvoengine_ignored,
        kelvo_ffi_checksum_method_kelvoengine_load_malware_rules,
        kelvo_ffi_checksum_method_kelvoengine_locked_locations,
        kelvo_ffi_checksum_method_kelvoengine_make_plan,
        kelvo_ffi_checksum_method_kelvoengine_map_children,
        kelvo_ffi_checksum_method_kelvoengine_map_largest_files,
        kelvo_ffi_checksum_method_kelvoengine_map_node,
        kelvo_ffi_checksum_method_kelvoengine_path_size,
        kelvo_ffi_checksum_method_kelvoengine_quarantine,
        kelvo_ffi_checksum_method_kelvoengine_quarantined_items,
        kelvo_ffi_checksum_method_kelvoengine_refusal,
        kelvo_ffi_checksum_method_kelvoengine_restore,
        kelvo_ffi_checksum_method_kelvoengine_restore_quarantined,
        kelvo_ffi_checksum_method_kelvoengine_scan_cleanup,
        kelvo_ffi_checksum_method_kelvoengine_scan_malware,
        kelvo_ffi_checksum_method_kelvoengine_scan_storage,
        kelvo_ffi_checksum_method_kelvoengine_set_full_disk_access,
        kelvo_ffi_checksum_method_kelvoengine_set_ignored,
        kelvo_ffi_checksum_method_kelvoengine_trash_quarantined,
        kelvo_ffi_checksum_constructor_kelvoengine_new,
        kelvo_ffi_checksum_method_scanobserver_walked,
        kelvo_ffi_checksum_method_scanobserver_sized,
    };
    // The loop runs over the 25 functions listed here, so a new signature is checked only once its
    // function is added to the list as well.
    for (std::size_t i = 0; i < exported.size(); ++i) {
        EXPECT_EQ(exported[i](), contract::checksum(contract::kSignatures[i].text)) << contract::kSignatures[i].name;
    }
}

TEST(FfiBoundary, BuffersCopyTheCallersBytes) {
    std::string bytes = "abc";
    CallBuffer buffer = buffer_of(bytes);
    // Changing the source after the call shows that the buffer holds its own copy and not a view
    // of the caller's string.
    bytes[0] = 'x';
    EXPECT_EQ(buffer.capacity, 3u);
    EXPECT_EQ(take_bytes(buffer), "abc");

    const CallBuffer empty = buffer_of("");
    EXPECT_EQ(empty.len, 0u);
    EXPECT_EQ(empty.capacity, 0u);
    // An empty buffer still has a data pointer that is not null, though its capacity is 0.
    EXPECT_NE(empty.data, nullptr);
    CallStatus status = fresh_status();
    kelvo_ffi_buffer_free(empty, &status);
    // Null data is accepted when capacity and length are both 0, so a buffer that never held
    // anything can be freed like the others.
    kelvo_ffi_buffer_free(CallBuffer{0, 0, nullptr}, &status);
    EXPECT_EQ(status.code, 0);
}

TEST(FfiBoundaryDeathTest, ABrokenBufferEndsTheProcess) {
    // The threadsafe style runs the test binary again for each death check instead of continuing
    // in a bare fork, which matters in a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CallStatus status = fresh_status();
    // The data is null here too, but the length is what gets reported; the next line has a valid
    // length and so reaches the check of the data.
    EXPECT_DEATH(kelvo_ffi_buffer_from_bytes(ByteView{-1, nullptr}, &status), "negative length");
    EXPECT_DEATH(kelvo_ffi_buffer_from_bytes(ByteView{2, nullptr}, &status), "has no data");
    std::uint8_t byte = 0;
    // The fields are capacity, length and data: a length of 2 does not fit a capacity of 1. In the
    // next line a capacity of 4 without data is refused even though the length is 0.
    EXPECT_DEATH(kelvo_ffi_buffer_free(CallBuffer{1, 2, &byte}, &status), "above its capacity");
    EXPECT_DEATH(kelvo_ffi_buffer_free(CallBuffer{4, 0, nullptr}, &status), "has no data");
}

TEST(FfiBoundary, CodeZeroLeavesTheStatusBufferEmpty) {
    TestEngine engine;
    CallStatus status = fresh_status();
    const CallBuffer result = kelvo_ffi_fn_method_kelvoengine_ignored(engine.ref(), &status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.error_buf.len, 0u);
    EXPECT_EQ(take_bytes(result), from_hex("00000000"));
}

TEST(FfiBoundary, CodeOneCarriesTheEncodedKelvoError) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The id looks like a plan's id, but this engine has made no plan, so the operation itself
    // refuses. That is code 1, whose status buffer holds an encoded KelvoError to be decoded,
    // whereas code 2 carries plain text.
    const CallBuffer result =
        kelvo_ffi_fn_method_kelvoengine_confirm_and_execute(engine.ref(), buffer_of("0123456789abcdef"), &status);
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(result.len, 0u);
    EXPECT_EQ(take_status_text(status),
              encode_value(KelvoError::failed("no plan with that id (it may have expired or already run)")));
}

TEST(FfiBoundary, AConstructorThatCannotMakeTheDataFolderAnswersCodeOne) {
    kelvo::testing::ScratchDir dir;
    // A regular file stands where the data folder's parent should be, so creating the folder fails
    // with the system's error 20, ENOTDIR, and the constructor returns no handle.
    kelvo::testing::write_file(dir / "file", "x");
    CallStatus status = fresh_status();
    void* handle = kelvo_ffi_fn_constructor_kelvoengine_new(buffer_of(dir.str()),
                                                            buffer_of((dir / "file/data").string()), &status);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(take_status_text(status), encode_value(KelvoError::failed("Not a directory (os error 20)")));
}

TEST(FfiBoundary, CodeTwoForANullHandle) {
    // The first round frees a null handle and the second clones one; both must answer with a
    // status instead of touching the pointer.
    for (int call = 0; call < 2; ++call) {
        CallStatus status = fresh_status();
        if (call == 0) kelvo_ffi_fn_free_kelvoengine(nullptr, &status);
        if (call == 1) kelvo_ffi_fn_clone_kelvoengine(nullptr, &status);
        EXPECT_EQ(status.code, 2);
        EXPECT_EQ(take_status_text(status), "the engine handle is null");
    }
}

TEST(FfiBoundary, ACallOnAClonedReferenceOutlivesTheCreatorsReference) {
    const std::string home = std::getenv("HOME");
    CallStatus status = fresh_status();
    void* handle = kelvo_ffi_fn_constructor_kelvoengine_new(buffer_of(home), buffer_of(home + "/data"), &status);
    ASSERT_EQ(status.code, 0);
    // Cloning adds a reference to the same object and returns the same pointer, not a second
    // engine. A method call uses up the reference it is given, so a caller that wants to keep its
    // own clones one for each call. Here the count goes from 1 to 2, the free brings it back to 1,
    // and the call below ends it; the pointer must not be used or freed after that.
    void* for_call = kelvo_ffi_fn_clone_kelvoengine(handle, &status);
    EXPECT_EQ(for_call, handle);
    kelvo_ffi_fn_free_kelvoengine(handle, &status);
    ASSERT_EQ(status.code, 0);

    // The call holds the last reference and destroys the object as it ends.
    const CallBuffer result = kelvo_ffi_fn_method_kelvoengine_locked_locations(for_call, &status);
    EXPECT_EQ(status.code, 0);
    EXPECT_FALSE(take_bytes(result).empty());
}

// Runs a junk scan whose observer can be made to fail. Without the two caches there might be
// nothing to size, and so no report in which the failure could happen.
class FfiInternalFault : public ::testing::Test {
protected:
    void SetUp() override {
        use_recording_table();
        // Two caches for the junk scan to size, each reported to the observer.
        kelvo::testing::write_file(engine_.home() + "/Library/Caches/com.example.one/blob", std::string(8192, 'x'));
        kelvo::testing::write_file(engine_.home() + "/Library/Caches/com.example.two/blob", std::string(8192, 'x'));
    }
    // Takes the caches away again so that a later test on the same home does not find them.
    void TearDown() override { kelvo::testing::remove_tree(engine_.home() + "/Library"); }

    // Passes observer handle 7 and returns the status unread, so the test that called it has to
    // take the text out of the status buffer.
    CallStatus scan_with_observer() {
        CallStatus status = fresh_status();
        kelvo_ffi_fn_method_kelvoengine_scan_cleanup(engine_.ref(), 0, buffer_of(observer_value(7)), &status);
        return status;
    }

    // As a member it is built before SetUp runs, which needs its home to write the caches.
    TestEngine engine_;
};

TEST_F(FfiInternalFault, AFailedReportOnAPoolWorkerEndsTheCallWithCodeTwo) {
    // These are set after SetUp has installed the table and before the scan starts, since the
    // reports arrive while the call is still running.
    observer_log().fail_with_code = 2;
    observer_log().fail_text = "unexpectedStaleHandle";
    CallStatus status = scan_with_observer();
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status),
              "Callback interface failure: UnexpectedCallbackError { reason: \"unexpectedStaleHandle\" }");
    // The report failed on a thread other than the caller's, so the engine has to carry the
    // failure back to the calling thread to end the call with it. The handle is still freed
    // exactly once.
    EXPECT_NE(observer_log().sized.at(0).thread, std::this_thread::get_id());
    EXPECT_EQ(observer_log().freed, std::vector<std::uint64_t>{7});
}

TEST_F(FfiInternalFault, AnErrorFromAnObserverThatDeclaresNoneIsAFault) {
    // Code 1 from a callback means a declared error, but the observer's methods declare none, so
    // there is no type to decode it as; it becomes a fault with a fixed text.
    observer_log().fail_with_code = 1;
    CallStatus status = scan_with_observer();
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Callback interface method returned unexpected error");
}

TEST_F(FfiInternalFault, NoRegisteredTableIsAFaultOfTheCall) {
    // Null removes the table that SetUp installed, so the engine has no functions through which to
    // reach the observer. The next test of this fixture installs the table again.
    kelvo_ffi_fn_init_callback_vtable_scanobserver(nullptr);
    CallStatus status = scan_with_observer();
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "the scan observer table was not set");
}

}  // namespace
}  // namespace kelvo::ffi
