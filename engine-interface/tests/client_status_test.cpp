// The application's reading of a call's status: codes 0, 1 and 2 as the engine
// sends them, and the codes it never sends.

#include <gtest/gtest.h>

#include "engine-interface/KelvoEngine/engine_call.h"
#include "engine-interface/tests/client_test_support.h"
#include "engine-interface/tests/wire_goldens.h"
#include "test-support/scratch_dir.h"

namespace kelvo::client {
namespace {

using kelvo::wire::testing::from_hex;

// Builds the status an engine call would leave behind, with the bytes as its error buffer.
CallStatus status_of(std::int8_t code, std::string_view bytes) { return CallStatus{code, bytes_buffer(bytes)}; }

TEST(ClientStatus, CodeZeroIsSuccess) {
    CallStatus status = fresh_status();
    EXPECT_FALSE(status_failure(status, ErrorPath::kelvoError));
}

TEST(ClientStatus, CodeOneIsTheEnginesErrorWhereTheOperationHasAnErrorPath) {
    CallStatus status = status_of(1, from_hex(kelvo::wire::testing::kKelvoError));
    EXPECT_EQ(status_failure(status, ErrorPath::kelvoError), CallError(KelvoError::Failed("boom")));

    // The leading number 2 names no KelvoError, so the reading yields a bridge error and does not
    // pass the text on as the engine's own.
    status = status_of(1, from_hex("00000002 00000004 626f6f6d"));
    EXPECT_EQ(status_failure(status, ErrorPath::kelvoError),
              CallError(BridgeError::of(BridgeError::Case::unexpectedEnumCase)));

    // The bytes that decoded to an error above; with ErrorPath::none there is no error type to
    // read them as, and the code itself is what is unexpected.
    status = status_of(1, from_hex(kelvo::wire::testing::kKelvoError));
    EXPECT_EQ(status_failure(status, ErrorPath::none),
              CallError(BridgeError::of(BridgeError::Case::unexpectedCallError)));
}

TEST(ClientStatus, CodeTwoIsAnEnginePanicWithItsText) {
    CallStatus status = status_of(2, "the engine handle is null");
    EXPECT_EQ(status_failure(status, ErrorPath::none),
              CallError(BridgeError::enginePanic("the engine handle is null")));

    // A panic without text gets a fixed one in its place, so the application is not handed an
    // empty message. The error path makes no difference to code 2.
    status = status_of(2, "");
    EXPECT_EQ(status_failure(status, ErrorPath::kelvoError), CallError(BridgeError::enginePanic(kEmptyPanicText)));
}

TEST(ClientStatus, AnUnknownCodeIsUnexpected) {
    CallStatus status = fresh_status();
    status.code = 7;
    EXPECT_EQ(status_failure(status, ErrorPath::kelvoError),
              CallError(BridgeError::of(BridgeError::Case::unexpectedStatusCode)));
}

TEST(ClientStatusDeathTest, CodeThreeStopsTheApplication) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CallStatus status = fresh_status();
    // Unlike the unknown code 7, which comes back as an error, code 3 ends the process.
    status.code = 3;
    EXPECT_DEATH(status_failure(status, ErrorPath::kelvoError), "Cancellation not supported yet");
}

TEST(ClientStatus, EngineFailuresReachTheApplicationAsKelvoError) {
    auto engine = testing::open_engine();
    const auto unknown = engine->confirmAndExecute("0123456789abcdef");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(),
              CallError(KelvoError::Failed("no plan with that id (it may have expired or already run)")));

    kelvo::testing::ScratchDir dir;
    kelvo::testing::write_file(dir / "file", "x");
    // A regular file stands where a parent directory is needed, so the data directory cannot be
    // made. Linux answers with error 20, ENOTDIR, and its text arrives unchanged.
    const auto refused = KelvoEngine::create(testing::scratch_home(), (dir / "file/data").string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CallError(KelvoError::Failed("Not a directory (os error 20)")));
}

TEST(ClientStatus, UndecodableArgumentsReachTheApplicationAsEnginePanic) {
    auto engine = testing::open_engine();
    // Paths cross escaped whatever their bytes; other texts must be UTF-8.
    const auto failed = engine->quarantine("/tmp/x", "rule\xff");
    ASSERT_FALSE(failed);
    // The message names the argument that failed, here the rule and not the path before it.
    EXPECT_EQ(failed.error(),
              CallError(BridgeError::enginePanic("Failed to convert arg 'rule': invalid utf-8 sequence")));
}

TEST(ClientStatus, AnEmptyTextCrossesAsAnEmptyBuffer) {
    auto engine = testing::open_engine();
    // The empty path reaches the engine and is refused by its ordinary rule for paths, not as a
    // failure of the call.
    EXPECT_EQ(engine->refusal(""), "the path is not absolute");
    EXPECT_FALSE(engine->pathSize(""));
}

TEST(ClientStatusDeathTest, ABoundaryFailureOfAnOperationWithoutErrorPathStopsTheApplication) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto engine = testing::open_engine();
    // makePlan returns a bare CleanupPlan, so the conversion failure that quarantine hands back as
    // an error can only stop the process here.
    EXPECT_DEATH(engine->makePlan({}, "app\xff"), "without an error path.*Failed to convert arg 'source'");
}

}  // namespace
}  // namespace kelvo::client
