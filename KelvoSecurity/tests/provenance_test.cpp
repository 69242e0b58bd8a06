#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <oneapi/tbb/parallel_for.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "KelvoSecurity/code_signature.h"
#include "KelvoSecurity/provenance_signing_backend.h"
#include "fake_environment.h"
#include "platform/security/dpkg_provenance.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

namespace fs = std::filesystem;
using kelvo::testing::read_file;
using kelvo::testing::write_file;

std::string md5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string fileMd5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return md5Hex(std::string(std::istreambuf_iterator<char>(in), {}));
}

class ProvenanceTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    std::string admin = dir.str() + "/dpkg";
    std::string files = dir.str() + "/files";
    std::string records;

    // Records `path` with the md5 of `contents` (as dpkg writes it: no leading slash).
    void record(const std::string& path, const std::string& contents) {
        records += md5Hex(contents) + "  " + path.substr(1) + "\n";
        write_file(admin + "/info/fixture:amd64.md5sums", records);
    }
    SignatureKind inspect(const std::string& path) {
        if (!signatures) signatures = std::make_unique<CodeSignature>(std::make_shared<ProvenanceSigningBackend>(admin));
        return signatures->inspect(path);
    }
    std::unique_ptr<CodeSignature> signatures;
};

TEST_F(ProvenanceTest, RecordedFilesMatchOrChangedAndOthersAreUnsigned) {
    write_file(files + "/same", "original");
    record(files + "/same", "original");
    write_file(files + "/edited", "tampered");
    record(files + "/edited", "original");
    write_file(files + "/stray", "anything");
    fs::create_symlink(files + "/same", files + "/link-to-same");

    EXPECT_EQ(inspect(files + "/same"), SignatureKind::apple());
    EXPECT_EQ(inspect(files + "/edited"), SignatureKind::broken("changed since its package was installed"));
    EXPECT_EQ(inspect(files + "/stray"), SignatureKind::unsignedCode());
    EXPECT_EQ(inspect(files + "/link-to-same"), SignatureKind::apple());
    EXPECT_EQ(inspect(files + "/gone"), SignatureKind::missing());
}

TEST_F(ProvenanceTest, MergedUsrAliasFindsTheRecordedSpelling) {
    if (fs::canonical("/bin/ls") != "/usr/bin/ls") GTEST_SKIP() << "not a merged-/usr system";
    records = fileMd5("/usr/bin/ls") + "  bin/ls\n";
    write_file(admin + "/info/coreutils.md5sums", records);
    EXPECT_EQ(inspect("/usr/bin/ls"), SignatureKind::apple());
    EXPECT_EQ(inspect("/bin/ls"), SignatureKind::apple());
}

TEST_F(ProvenanceTest, SpecialFilesAreNeverRead) {
    fs::create_directories(files);
    std::string fifo = files + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    record(fifo, "a program");
    record("/dev/zero", "a program");
    // Reading either would block or never end.
    EXPECT_EQ(inspect(fifo), SignatureKind::unsignedCode());
    EXPECT_EQ(inspect("/dev/zero"), SignatureKind::unsignedCode());
}

TEST_F(ProvenanceTest, CacheFollowsSizeAndModificationTime) {
    write_file(files + "/tool", "original");
    record(files + "/tool", "original");
    EXPECT_EQ(inspect(files + "/tool"), SignatureKind::apple());
    write_file(files + "/tool", "tampered");  // same size; a new mtime
    EXPECT_EQ(inspect(files + "/tool"), SignatureKind::broken("changed since its package was installed"));
}

TEST_F(ProvenanceTest, BundleIsJudgedByItsMainExecutable) {
    std::string bundle = files + "/Tool.app";
    write_file(bundle + "/Contents/Info.plist",
               testing::plistXml("<key>CFBundleExecutable</key><string>tool</string>"));
    write_file(bundle + "/Contents/MacOS/tool", "binary");
    record(bundle + "/Contents/MacOS/tool", "binary");
    write_file(files + "/NoPlist.app/Contents/MacOS/x", "binary");
    EXPECT_EQ(inspect(bundle), SignatureKind::apple());
    EXPECT_EQ(inspect(files + "/NoPlist.app"), SignatureKind::unsignedCode());
}

// The records load in parallel, the first time any pool thread asks: every
// package's files must be found however the threads meet, and only
// md5sums files count (a path a package only lists is not recorded).
TEST_F(ProvenanceTest, FirstQuestionsFromManyPoolThreadsFindEveryPackagesFiles) {
    std::vector<std::string> paths;
    for (int package = 0; package < 40; ++package) {
        // Lines that are not records leave gaps among each file's records.
        std::string sums = "not a checksum line\n\n";
        for (int file = 0; file < 3; ++file) {
            std::string path = files + "/p" + std::to_string(package) + "/f" + std::to_string(file);
            write_file(path, path);
            sums += md5Hex(path) + "  " + path.substr(1) + "\n";
            paths.push_back(path);
        }
        sums.pop_back();  // the last line without its newline still counts
        write_file(admin + "/info/p" + std::to_string(package) + ".md5sums", sums);
    }
    write_file(admin + "/info/empty.md5sums", "");
    write_file(files + "/listed-only", "x");
    write_file(admin + "/info/p0.list", files + "/listed-only\n");

    signatures = std::make_unique<CodeSignature>(std::make_shared<ProvenanceSigningBackend>(admin));
    std::atomic<int> apple = 0;
    tbb::parallel_for(std::size_t{0}, paths.size(), [&](std::size_t i) {
        if (signatures->inspect(paths[i]) == SignatureKind::apple()) ++apple;
    });
    EXPECT_EQ(apple, static_cast<int>(paths.size()));
    EXPECT_EQ(inspect(files + "/listed-only"), SignatureKind::unsignedCode());
}

// Told the paths first, the records are read through once for them alone:
// the answers are a loaded table's, with the records gone afterwards. Records
// that cross the reads' boundaries, a line longer than any read, a last line
// without its newline, a bad digest before a good one, and every spelling
// (a link's target, a bundle's executable) must all be found.
TEST_F(ProvenanceTest, PathsToldFirstAreAnsweredAsFromLoadedRecordsWithoutThem) {
    std::vector<std::string> paths;
    std::string big;
    for (std::size_t boundary : {64u << 10, 128u << 10, 256u << 10, 512u << 10}) {
        const std::string path = files + "/across-" + std::to_string(boundary);
        write_file(path, path);
        const std::string filler = "00000000000000000000000000000000  usr/share/filler\n";
        while (big.size() + filler.size() < boundary - 10) big += filler;
        big += std::string(boundary - 10 - big.size(), '#') + "\n";
        big += md5Hex(path) + "  " + path.substr(1) + "\n";
        paths.push_back(path);
    }
    big += std::string(300 << 10, 'x') + "\n";
    write_file(files + "/after-long-line", "after");
    big += md5Hex("after") + "  " + (files + "/after-long-line").substr(1) + "\n";
    write_file(admin + "/info/big.md5sums", big);

    write_file(files + "/last-line", "last");
    write_file(files + "/bad-then-good", "good");
    write_file(admin + "/info/bad.md5sums", "zz" + md5Hex("good").substr(2) + "  " + (files + "/bad-then-good").substr(1) + "\n");
    write_file(files + "/edited", "tampered");
    write_file(files + "/stray", "anything");
    fs::create_symlink(files + "/last-line", files + "/link-to-last-line");
    std::string bundle = files + "/Tool.app";
    write_file(bundle + "/Contents/Info.plist",
               testing::plistXml("<key>CFBundleExecutable</key><string>tool</string>"));
    write_file(bundle + "/Contents/MacOS/tool", "binary");
    write_file(admin + "/info/small.md5sums",
               md5Hex("good") + "  " + (files + "/bad-then-good").substr(1) + "\n" + md5Hex("original") + "  " +
                   (files + "/edited").substr(1) + "\n" + md5Hex("binary") + "  " +
                   (bundle + "/Contents/MacOS/tool").substr(1) + "\n" + md5Hex("last") + "  " +
                   (files + "/last-line").substr(1));
    for (const char* name : {"/after-long-line", "/last-line", "/bad-then-good", "/edited", "/stray",
                             "/link-to-last-line", "/Tool.app", "/gone"})
        paths.push_back(files + name);

    std::vector<SignatureKind> loaded;
    for (const std::string& path : paths) loaded.push_back(inspect(path));
    EXPECT_EQ(std::ranges::count(loaded, SignatureKind::apple()), 9);

    CodeSignature told(std::make_shared<ProvenanceSigningBackend>(admin));
    told.willInspect(paths);
    fs::rename(admin + "/info", admin + "/gone");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(told.inspect(paths[i]), loaded[i]);
    }
}

// Verdicts kept between processes: a later provenance answers from the index
// alone while the file and dpkg's info folder are as they were judged.
class KeptVerdictsTest : public ProvenanceTest {
protected:
    using Verdict = platform::DpkgProvenance::Verdict;
    std::string index = dir.str() + "/cache/Kelvo/package-verdicts";

    // dpkg's info folder at a fixed old time, as if no package had changed
    // since: the records rewritten in place below leave it there.
    void settle() {
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (admin + "/info").c_str(), old, 0), 0);
    }
    // A first process judges `stray` unrecorded and keeps that; then a
    // package records it after all, its folder's time left as it was.
    void keepStrayUnrecorded() {
        write_file(files + "/stray", "anything");
        record(files + "/other", "other");
        settle();
        EXPECT_EQ(platform::DpkgProvenance(admin, index).verdict(files + "/stray"), Verdict::unrecorded);
        record(files + "/stray", "anything");
        settle();
    }
};

TEST_F(KeptVerdictsTest, ALaterProcessAnswersFromTheIndexUntilTheFileChanges) {
    write_file(files + "/tool", "original");
    record(files + "/tool", "original");
    settle();
    {
        platform::DpkgProvenance first(admin, index);
        EXPECT_EQ(first.verdict(files + "/tool"), Verdict::matches);
    }
    keepStrayUnrecorded();
    platform::DpkgProvenance later(admin, index);
    // The records now say otherwise, unread: the kept verdicts answer.
    EXPECT_EQ(later.verdict(files + "/stray"), Verdict::unrecorded);
    EXPECT_EQ(later.verdict(files + "/tool"), Verdict::matches);
    write_file(files + "/stray", "anything, changed");
    EXPECT_EQ(later.verdict(files + "/stray"), Verdict::changed);
    // Without the index the records are read.
    EXPECT_EQ(platform::DpkgProvenance(admin).verdict(files + "/tool"), Verdict::matches);
}

TEST_F(KeptVerdictsTest, AKeptVerdictGoesWithAnyChangeOfThePackagesOrAnIndexOthersCouldHaveWritten) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a package installed", [&] { write_file(admin + "/info/new:amd64.md5sums", ""); }},
        {"another dpkg database", [&] { fs::copy(admin, dir.str() + "/dpkg2", fs::copy_options::recursive); admin = dir.str() + "/dpkg2"; }},
        {"the index writable by the group", [&] { fs::permissions(index, fs::perms::group_write, fs::perm_options::add); }},
        {"the index a symbolic link", [&] {
             fs::rename(index, index + ".real");
             fs::create_symlink(index + ".real", index);
         }},
        {"the index cut short", [&] { write_file(index, read_file(index).substr(0, 40)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.str() + "/cache");
        fs::remove_all(dir.str() + "/dpkg2");
        admin = dir.str() + "/dpkg";
        records.clear();
        keepStrayUnrecorded();
        c.change();
        EXPECT_EQ(platform::DpkgProvenance(admin, index).verdict(files + "/stray"), Verdict::matches);
    }
}

}  // namespace
}  // namespace kelvo::security
