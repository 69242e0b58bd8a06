/*
 * Checks the findings made for app bundles, from severity and title down to facts and ids. The
 * fixture writes bundles into a scratch directory and scripts the signature answers for their
 * paths in a fake backend, which the environment under test is built with. Bundles and answers
 * therefore have to be in place before a check runs. The Mach-O test needs no environment and
 * reads small headers built by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "KelvoSecurity/apps_check.h"
#include "KelvoSecurity/mach_o_architectures.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;
using kelvo::testing::write_file;

// Shifts give the same bytes on any host: 0xcafebabe becomes CA FE BA BE.
std::string bigEndian(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// Lowest byte first: 0xfeedfacf becomes CF FA ED FE.
std::string littleEndian(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
// A thin 64-bit Mach-O header (little-endian, as on disk) and a universal one.
std::string thin(std::uint32_t cpu) { return littleEndian(0xfeedfacf) + littleEndian(cpu) + std::string(24, '\0'); }
// An 8-byte header of magic and count, then 20 bytes for each architecture, of which only the CPU
// type is filled in. Two architectures make 48 bytes.
std::string fat(std::initializer_list<std::uint32_t> cpus) {
    std::string out = bigEndian(0xcafebabe) + bigEndian(static_cast<std::uint32_t>(cpus.size()));
    for (std::uint32_t cpu : cpus) out += bigEndian(cpu) + std::string(16, '\0');
    return out;
}

// The environment is built from the two members above it, so their order matters. The test keeps
// its own pointer to the signing backend and can script answers after the environment exists.
class AppsCheckTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::shared_ptr<FakeSigningBackend> signing = std::make_shared<FakeSigningBackend>();
    SecurityEnvironment env = fakeEnvironment(dir.str(), std::make_shared<FakeFacts>(), signing);

    // Writes the least a bundle needs and returns its path. The executable argument is the content
    // of the file, not its name, and a null version leaves the key out of the plist.
    std::string app(const std::string& folder, const std::string& name, const std::string& executable,
                    std::optional<std::string> version = "1.0") {
        std::string bundle = folder + "/" + name;
        std::string body = "<key>CFBundleExecutable</key><string>main</string>";
        if (version) body += "<key>CFBundleShortVersionString</key><string>" + *version + "</string>";
        write_file(bundle + "/Contents/Info.plist", plistXml(body));
        write_file(bundle + "/Contents/MacOS/main", executable);
        return bundle;
    }
    // Turns the wanted kind back into raw backend answers: requirements met, validity and team.
    // The signer and the reason are not carried over, so tests using this can't expect them in a
    // finding.
    void signs(const std::string& path, SignatureKind kind) {
        using Case = SignatureKind::Case;
        ScriptedCode code;
        if (kind.kind == Case::apple) code.satisfies = {std::string(CodeSignature::appleReq)};
        if (kind.kind == Case::appStore) code.satisfies = {std::string(CodeSignature::appStoreReq)};
        if (kind.kind == Case::developerID) {
            code.satisfies = {std::string(CodeSignature::developerIDReq)};
            // Notarization is a further requirement on top of the Developer ID one, not a
            // replacement for it.
            if (kind.notarized) code.satisfies.push_back(std::string(CodeSignature::notarizedReq));
        }
        if (kind.kind == Case::broken) code.validity = -67061;
        code.info.teamIdentifier = kind.teamID;
        signing->codes[path] = code;
    }
};

TEST(MachO, ArchitecturesFromHeaders) {
    kelvo::testing::ScratchDir dir;
    write_file(dir / "thin", thin(kCpuTypeX86_64));
    write_file(dir / "universal", fat({kCpuTypeX86_64, kCpuTypeArm64}));
    // Java class files start with the same magic as universal binaries. Where the architecture
    // count would be they hold their version, here 52, so the reader must give nothing instead of
    // trying 52 entries.
    write_file(dir / "java", bigEndian(0xcafebabe) + bigEndian(52) + std::string(64, '\0'));
    write_file(dir / "script", "#!/bin/sh\n");
    EXPECT_EQ(machOArchitectures(dir.str() + "/thin"), std::vector<std::int32_t>{kCpuTypeX86_64});
    EXPECT_EQ(machOArchitectures(dir.str() + "/universal"), (std::vector<std::int32_t>{kCpuTypeX86_64, kCpuTypeArm64}));
    EXPECT_EQ(machOArchitectures(dir.str() + "/java"), std::nullopt);
    EXPECT_EQ(machOArchitectures(dir.str() + "/script"), std::nullopt);
    EXPECT_TRUE(isIntelOnly({kCpuTypeX86_64}));
    EXPECT_FALSE(isIntelOnly({kCpuTypeX86_64, kCpuTypeArm64}));
    // An empty list means no known architecture, which must not read as Intel only.
    EXPECT_FALSE(isIntelOnly({}));
}

TEST_F(AppsCheckTest, SeverityBySignatureThenIntelOnly) {
    const std::string apps = env.root + "/Applications";
    struct Case {
        std::string name;
        std::string executable;
        std::optional<SignatureKind> kind;
        Severity severity;
        std::string title;
    };
    // Broken is also Intel only, yet its title reports the signature: Intel only makes the title
    // when the signature gives nothing worse, as for Old. Mine has no scripted code at all and
    // must read as not signed.
    const Case cases[] = {
        {"Broken.app", thin(kCpuTypeX86_64), SignatureKind::broken("x"), Severity::attention, "Broken's signature doesn't match"},
        {"Plain.app", fat({kCpuTypeArm64}), SignatureKind::developerID("T", std::nullopt, false), Severity::review, "Plain isn't notarized"},
        {"Mine.app", "script", std::nullopt, Severity::review, "Mine isn't signed by a developer"},
        {"Old.app", thin(kCpuTypeX86_64), SignatureKind::appStore("T"), Severity::info, "Old is Intel only"},
        {"Good.app", fat({kCpuTypeX86_64, kCpuTypeArm64}), SignatureKind::developerID("T", std::nullopt, true), Severity::ok, "Good"},
        {"Packaged.app", "x", SignatureKind::apple(), Severity::ok, "Packaged"},
    };
    for (const Case& c : cases) {
        std::string bundle = app(apps, c.name, c.executable);
        if (c.kind) signs(bundle, *c.kind);
    }
    for (const Case& c : cases) {
        Finding f = AppsCheck::finding(apps + "/" + c.name, env);
        EXPECT_EQ(f.severity, c.severity) << c.name;
        EXPECT_EQ(f.title, c.title) << c.name;
    }
    Finding old = AppsCheck::finding(apps + "/Old.app", env);
    // The order is part of the check: signature, architecture, version.
    EXPECT_EQ(old.facts, (std::vector<std::string>{"From the App Store", "Intel only: runs under Rosetta", "Version 1.0"}));
    EXPECT_EQ(old.id, "app." + apps + "/Old.app");
    EXPECT_EQ(old.actions, std::vector{FindingAction::reveal(apps + "/Old.app")});
    // The Intel fact stays even when the signature problem takes the title.
    EXPECT_EQ(AppsCheck::finding(apps + "/Broken.app", env).facts[1], "Intel only: runs under Rosetta");
    // A package match says where the app came from, not that anyone checked it.
    EXPECT_EQ(AppsCheck::finding(apps + "/Packaged.app", env).detail, "Comes from a Debian GNU/Linux package.");
}

// Nothing is written at this path. The title still comes from the bundle's name, without ".app".
TEST_F(AppsCheckTest, MissingBundleIsOkWithOneFact) {
    Finding f = AppsCheck::finding(env.root + "/Applications/Vanished.app", env);
    EXPECT_EQ(f.severity, Severity::ok);
    EXPECT_EQ(f.title, "Vanished");
    EXPECT_EQ(f.detail, "Kelvo couldn't read it to see where it came from.");
    EXPECT_EQ(f.facts, std::vector<std::string>{"The program is missing"});
}

TEST_F(AppsCheckTest, RunListsTheTwoAppFoldersOneLevelDeep) {
    app(env.root + "/opt", "Same.app", "x", std::nullopt);
    app(env.home + "/Applications", "Same.app", "x");
    app(env.root + "/opt", "Shout.APP", "x");
    app(env.root + "/opt/Games", "Deep.app", "x");
    app(env.root + "/Applications", "Elsewhere.app", "x");  // not an app folder here
    auto findings = AppsCheck::run(env);
    std::vector<std::string> ids;
    for (const Finding& f : findings) ids.push_back(f.id);
    // Sorted so the test doesn't depend on the order of the findings; the expected list must be in
    // text order as well.
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"app." + env.home + "/Applications/Same.app",
                                             "app." + env.root + "/opt/Same.app"}));
    auto noVersion = std::ranges::find(findings, "app." + env.root + "/opt/Same.app", &Finding::id);
    // With no version and an executable that isn't Mach-O, the signature is the only fact left.
    EXPECT_EQ(noVersion->facts, std::vector<std::string>{"Not signed"});
}

// The test creates no app folder, and that has to give an empty list, not an error.
TEST_F(AppsCheckTest, UnreadableFoldersGiveNothing) {
    EXPECT_TRUE(AppsCheck::run(env).empty());
}

}  // namespace
}  // namespace kelvo::security
