// Arguments the engine cannot decode end the call with code 2 and a text that
// names the argument, before the operation runs; every argument buffer is
// released however the call ends.

#include <gtest/gtest.h>

#include "engine-interface/tests/ffi_test_support.h"
#include "engine-interface/tests/wire_goldens.h"

namespace kelvo::ffi {
namespace {

using namespace kelvo::ffi::testing;
using kelvo::wire::testing::from_hex;

// The reason is only the part of the status text after the argument's name; the test puts the
// common beginning in front of it.
struct BadValue {
    std::string_view hex;
    std::string reason;
};

// The numbers in a reason are the bytes left and the bytes needed at the point where reading
// stopped. An empty buffer has 0 of the 4 count bytes; the third value has 4 left where the size
// needs 8. The count ffffffff is -1 and cannot become a size. The last two values decode
// completely, an empty list and one entry, and fail only for the 1 and 2 bytes left over.
const std::vector<BadValue> kBadPlanEntries = {
    {"", "not enough bytes remaining in buffer (0 < 4)"},
    {"00000001 00000005 2f61", "not enough bytes remaining in buffer (2 < 5)"},
    {"00000001 00000002 2f61 00000000", "not enough bytes remaining in buffer (4 < 8)"},
    {"ffffffff", "out of range integral type conversion attempted"},
    {"00000001 00000002 2f61 0000000000000001 02", "unexpected tag byte for Option"},
    {"00000001 00000001 ff 0000000000000001 00", "invalid utf-8 sequence"},
    {"00000000 00", "junk data left in buffer after lifting (count: 1)"},
    {"00000001 00000002 2f61 0000000000000001 00 0000", "junk data left in buffer after lifting (count: 2)"},
};

TEST(FfiArguments, UndecodablePlanEntriesFailTheCallWithTheirReason) {
    TestEngine engine;
    for (const BadValue& bad : kBadPlanEntries) {
        CallStatus status = fresh_status();
        // The second argument is valid, so the failure can only come from the entries.
        const CallBuffer result = kelvo_ffi_fn_method_kelvoengine_make_plan(engine.ref(), buffer_of(from_hex(bad.hex)),
                                                                            buffer_of("app"), &status);
        EXPECT_EQ(status.code, 2) << bad.hex;
        EXPECT_EQ(take_status_text(status), "Failed to convert arg 'entries': " + bad.reason) << bad.hex;
        // A failed call returns an empty buffer; what went wrong travels only in the status.
        EXPECT_EQ(result.len, 0u);
    }
}

TEST(FfiArguments, UndecodableRootsNameTheirArgument) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The count announces two roots, but only one empty string follows, so reading the second
    // root's length finds 0 of its 4 bytes.
    kelvo_ffi_fn_method_kelvoengine_scan_malware(engine.ref(), buffer_of(from_hex("00000002 00000000")),
                                                 buffer_of(no_observer()), &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'roots': not enough bytes remaining in buffer (0 < 4)");
}

TEST(FfiArguments, TextArgumentsMustBeUtf8) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The byte 0xff never occurs in UTF-8, so the whole path is refused rather than shortened or
    // repaired.
    kelvo_ffi_fn_method_kelvoengine_refusal(engine.ref(), buffer_of("/tmp/\xff"), &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'path': invalid utf-8 sequence");
}

TEST(FfiArguments, AFlagOtherThanZeroOrOneIsRefused) {
    TestEngine engine;
    CallStatus status = fresh_status();
    kelvo_ffi_fn_method_kelvoengine_set_full_disk_access(engine.ref(), 2, &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'granted': unexpected byte for Boolean");
}

TEST(FfiArguments, TheOperationDoesNotRunWhenAnArgumentFails) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The path is valid and only the flag is wrong. An engine that acted before it had decoded
    // both arguments would leave the path in the ignore list, which is read back below and must be
    // an empty list, a count of zero.
    kelvo_ffi_fn_method_kelvoengine_set_ignored(engine.ref(), buffer_of(engine.home() + "/Movies"), -1, &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'ignored': unexpected byte for Boolean");

    status = fresh_status();
    EXPECT_EQ(take_bytes(kelvo_ffi_fn_method_kelvoengine_ignored(engine.ref(), &status)), from_hex("00000000"));
}

TEST(FfiArguments, TheFirstFailingArgumentIsTheOneNamed) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // Both arguments are invalid, so the name in the text shows the order of decoding: item comes
    // before rule. The byte 0xc3 opens a two-byte sequence that never continues.
    kelvo_ffi_fn_method_kelvoengine_quarantine(engine.ref(), buffer_of("\xc3"), buffer_of("\xff"), &status);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'item': invalid utf-8 sequence");

    status = fresh_status();
    // Here the two arguments fail for different reasons, so the reason as well as the name shows
    // that entries was decoded first.
    kelvo_ffi_fn_method_kelvoengine_make_plan(engine.ref(), buffer_of(""), buffer_of("\xff"), &status);
    EXPECT_EQ(take_status_text(status),
              "Failed to convert arg 'entries': not enough bytes remaining in buffer (0 < 4)");
}

// Installs the recording observer table before each test. The tests compare the whole list of
// freed handles, so they rely on the log starting empty.
class FfiObserverArgument : public ::testing::Test {
protected:
    void SetUp() override { use_recording_table(); }
};

TEST_F(FfiObserverArgument, ABadTagMakesNoProxyAndFreesNothing) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The tag is read before the handle, so a tag of 2 stops decoding before there is a handle to
    // own or free.
    kelvo_ffi_fn_method_kelvoengine_scan_cleanup(engine.ref(), 0, buffer_of(from_hex("02")), &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'observer': unexpected tag byte for Option");
    EXPECT_TRUE(observer_log().freed.empty());
}

TEST_F(FfiObserverArgument, BytesAfterTheHandleFailTheCallAndFreeTheHandleOnce) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The value is complete and handle 41 has been read when the extra byte is found. The engine
    // owns the handle by then and must free it exactly once, and since the scan never starts no
    // sized report arrives.
    kelvo_ffi_fn_method_kelvoengine_scan_cleanup(engine.ref(), 0, buffer_of(observer_value(41) + "x"), &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status),
              "Failed to convert arg 'observer': junk data left in buffer after lifting (count: 1)");
    EXPECT_EQ(observer_log().freed, std::vector<std::uint64_t>{41});
    EXPECT_TRUE(observer_log().sized.empty());
}

TEST_F(FfiObserverArgument, AnEarlierFailingArgumentStillFreesTheObserversHandle) {
    TestEngine engine;
    CallStatus status = fresh_status();
    // The root fails before the observer's turn comes, yet handle 42 was handed over with the
    // call. If the engine stopped at the first error without looking at the later buffer, the
    // application's observer would stay alive for good.
    kelvo_ffi_fn_method_kelvoengine_scan_storage(engine.ref(), buffer_of("\xff"), buffer_of(observer_value(42)),
                                                 &status);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'root': invalid utf-8 sequence");
    EXPECT_EQ(observer_log().freed, std::vector<std::uint64_t>{42});

    status = fresh_status();
    kelvo_ffi_fn_method_kelvoengine_scan_cleanup(engine.ref(), 5, buffer_of(observer_value(43)), &status);
    EXPECT_EQ(take_status_text(status), "Failed to convert arg 'include_projects': unexpected byte for Boolean");
    // The log runs on through the test, so this also shows that handle 42 was not freed a second
    // time by the next call.
    EXPECT_EQ(observer_log().freed, (std::vector<std::uint64_t>{42, 43}));
}

TEST_F(FfiObserverArgument, ANullEngineHandleStillFreesTheObserversHandle) {
    CallStatus status = fresh_status();
    // With no engine there is nothing to run and the text names no argument, but the call has
    // still taken over handle 44 and has to release it.
    kelvo_ffi_fn_method_kelvoengine_scan_cleanup(nullptr, 0, buffer_of(observer_value(44)), &status);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(take_status_text(status), "the engine handle is null");
    EXPECT_EQ(observer_log().freed, std::vector<std::uint64_t>{44});
}

}  // namespace
}  // namespace kelvo::ffi
