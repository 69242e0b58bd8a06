/*
 * Checks how raw signing answers become one signature kind. Each test writes real files, scripts
 * the backend's status, signing information and met requirements by path, and compares what
 * inspect returns. The files matter because a path that doesn't exist, a file that can't be read
 * and a file without a code object each have their own result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KelvoSecurity/code_signature.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using testing::FakeSigningBackend;
using testing::ScriptedCode;

// Without a summary the certificate list stays empty, which is how a code with no signer name is
// scripted.
SigningInformation signedBy(std::optional<std::string> team, std::optional<std::string> summary,
                            std::uint32_t flags = 0) {
    SigningInformation info;
    info.flags = flags;
    info.teamIdentifier = std::move(team);
    if (summary) info.certificateSummaries.push_back(summary);
    return info;
}

class CodeSignatureTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeSigningBackend> backend = std::make_shared<FakeSigningBackend>();

    // The content is never a real program; the file only has to exist, and its path is the key for
    // the scripted answer.
    std::string file(const std::string& name) {
        std::string path = dir.str() + "/" + name;
        kelvo::testing::write_file(path, "program");
        return path;
    }
};

TEST_F(CodeSignatureTest, LadderDecidesInOrder) {
    const std::string all[] = {std::string(CodeSignature::appleReq), std::string(CodeSignature::appStoreReq),
                               std::string(CodeSignature::developerIDReq), std::string(CodeSignature::notarizedReq)};
    // Only this status has a message; -1234 below has none and falls back to "error -1234".
    backend->messages[-67061] = "invalid signature";
    struct Case {
        std::string name;
        ScriptedCode code;
        SignatureKind expected;
    };
    // The expected signer is the part between the certificate type and the bracketed team, here
    // "Jane".
    const std::string devID = "Developer ID Application: Jane (T9)";
    // Some rows meet several tests at once to pin the order: "adHoc" also meets Apple's
    // requirement and "apple" also meets the App Store's, and the earlier rung must win.
    const Case cases[] = {
        {"unsignedStatus", {kErrSecCSUnsigned, {}, {}}, SignatureKind::unsignedCode()},
        // Broken is reported before ad hoc, with the service's message or the number.
        {"brokenAdHoc", {-67061, signedBy(std::nullopt, std::nullopt, kSecCodeSignatureAdhoc), {}},
         SignatureKind::broken("invalid signature")},
        {"brokenNoMessage", {-1234, {}, {}}, SignatureKind::broken("error -1234")},
        {"adHoc", {0, signedBy(std::nullopt, std::nullopt, kSecCodeSignatureAdhoc), {all[0]}}, SignatureKind::adHoc()},
        {"apple", {0, signedBy("T", devID), {all[0], all[1]}}, SignatureKind::apple()},
        {"appStore", {0, signedBy("T1", devID), {all[1]}}, SignatureKind::appStore("T1")},
        {"devIDNotarized", {0, signedBy("T9", devID), {all[2], all[3]}}, SignatureKind::developerID("T9", "Jane", true)},
        {"devIDPlain", {0, signedBy("T9", std::nullopt), {all[2]}}, SignatureKind::developerID("T9", std::nullopt, false)},
        {"other", {0, signedBy("T3", "Apple Development: Sam (X)"), {}}, SignatureKind::otherCertificate("T3", "Sam")},
    };
    for (const Case& c : cases) backend->codes[file(c.name)] = c.code;
    CodeSignature signatures(backend);
    for (const Case& c : cases) EXPECT_EQ(signatures.inspect(dir.str() + "/" + c.name), c.expected) << c.name;
    // The file exists but has no scripted code, so it is unsigned; the next path doesn't exist, so
    // it is missing.
    EXPECT_EQ(signatures.inspect(file("noCodeObject")), SignatureKind::unsignedCode());
    EXPECT_EQ(signatures.inspect(dir.str() + "/nothing-here"), SignatureKind::missing());
    EXPECT_EQ(SignatureKind::missing().summary(), "The program is missing");
}

TEST_F(CodeSignatureTest, RequirementsThatDoNotCompileDropTheirTest) {
    // The code meets both of these, but a requirement that doesn't compile can't be tested: the
    // Apple rung is skipped and notarized stays false.
    backend->failingRequirements = {std::string(CodeSignature::appleReq), std::string(CodeSignature::notarizedReq)};
    std::string path = file("devid");
    backend->codes[path] = {0, signedBy("T", "Developer ID Application: Jane (T)"),
                            {std::string(CodeSignature::appleReq), std::string(CodeSignature::developerIDReq),
                             std::string(CodeSignature::notarizedReq)}};
    EXPECT_EQ(CodeSignature(backend).inspect(path), SignatureKind::developerID("T", "Jane", false));

    // With the Developer ID test gone, the same code falls through to the last rung and keeps its
    // team and signer.
    backend->failingRequirements = {std::string(CodeSignature::developerIDReq)};
    backend->codes[path].satisfies = {std::string(CodeSignature::developerIDReq)};
    EXPECT_EQ(CodeSignature(backend).inspect(path), SignatureKind::otherCertificate("T", "Jane"));
}

TEST_F(CodeSignatureTest, DirectoryIsNeverUnreadableAndUnreadableFileIsNotOpened) {
    std::string bundle = dir.str() + "/Locked.app";
    std::filesystem::create_directories(bundle);
    // No access at all, yet a directory must still reach the backend and get its answer.
    std::filesystem::permissions(bundle, std::filesystem::perms::none);
    backend->codes[bundle] = {0, {}, {std::string(CodeSignature::appleReq)}};
    CodeSignature signatures(backend);
    EXPECT_EQ(signatures.inspect(bundle), SignatureKind::apple());
    // Access returns before the skip below can end the test, so no locked folder is left behind.
    std::filesystem::permissions(bundle, std::filesystem::perms::owner_all);

    // Permission bits don't stop root, so the unreadable case can't be set up; the directory half
    // has already run.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::string secret = file("secret");
    std::filesystem::permissions(secret, std::filesystem::perms::none);
    // The backend would answer Apple, so an unreadable result shows that its answer wasn't used.
    backend->codes[secret] = {0, {}, {std::string(CodeSignature::appleReq)}};
    EXPECT_EQ(signatures.inspect(secret), SignatureKind::unreadable());
}

}  // namespace
}  // namespace kelvo::security
