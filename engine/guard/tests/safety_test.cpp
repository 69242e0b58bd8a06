/*
 * Pins down the path guard's answers. A table drives the check that works on text alone, and a
 * real folder tree with a symbolic link shows where the resolving check gives a different answer.
 * The refusal texts and the sizes of the protected lists are fixed here too, so a change to either
 * must be made in both places.
 */
#include "engine/guard/safety.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/guard/privacy.h"
#include "test-support/scratch_dir.h"

namespace kelvo::safety {
namespace {

using R = std::optional<Refusal>;
// An empty optional is the guard's yes; a plain Refusal in the table converts to R by itself.
constexpr R kAllowed = std::nullopt;

struct Case {
    const char* home;
    const char* path;
    R expected;
};

TEST(Safety, AnswersForEachKindOfPath) {
    // Some rows fix the order of the checks. /Volumes/X/Lib.photoslibrary is Protected because
    // prefixes are tried before the Photos extension, while /Users/other/Lib.photoslibrary is
    // PhotosLibrary because other people's folders are tried last. Others fix whole-component
    // matching: /usr/localized is not under /usr/local. A name that is only a dot and an ending,
    // such as .photoslibrary or .app, has no extension, so it is neither a library nor an app.
    const Case cases[] = {
        {"/Users/me", "", Refusal::NotAbsolute},
        {"/Users/me", "Users/me/x", Refusal::NotAbsolute},
        {"/Users/me", "/Users/me/Library/Caches/../x", Refusal::DotDot},
        {"/Users/me", "/Users/me/Library/Caches", Refusal::Protected},
        {"/Users/me", "/Users/me/Library/Caches/", Refusal::Protected},
        {"/Users/me", "/Users/me/Library/Caches/com.x", kAllowed},
        {"/Users/me", "/Users/me//Library/./Caches/com.x/", kAllowed},
        {"/Users/me", "/Users/me/Downloads", Refusal::Protected},
        {"/Users/me", "/Users/me/Downloads/setup.dmg", kAllowed},
        {"/Users/me", "/Users/me", Refusal::Protected},
        {"/Users/me/", "/Users/me/Desktop", Refusal::Protected},
        {"/Users/me/", "/Users/me/.ssh/id_ed25519", Refusal::Protected},
        {"/Users/me", "/usr/local", Refusal::Protected},
        {"/Users/me", "/usr/local/share/x", Refusal::Protected},
        {"/home/me", "/usr/local/cuda-12.4", Refusal::Protected},
        {"/home/me", "/usr/local/bin/tool", Refusal::Protected},
        {"/home/me", "/usr/localized", kAllowed},
        // In /opt only an app the uninstaller lists, whole.
        {"/home/me", "/opt/Zoom.app", kAllowed},
        {"/home/me", "/opt/Tool-1.0-x86_64.AppImage", kAllowed},
        {"/home/me", "/opt/tool.appimage", kAllowed},
        {"/home/me", "/opt/Zoom.app/Contents", Refusal::Protected},
        {"/home/me", "/opt/Tool.AppImage/x", Refusal::Protected},
        {"/home/me", "/opt/intel", Refusal::Protected},
        {"/home/me", "/opt/intel/oneapi/lib", Refusal::Protected},
        {"/home/me", "/opt/bin", Refusal::Protected},
        {"/home/me", "/opt/.app", Refusal::Protected},
        {"/home/me", "/opt//Zoom.app/", kAllowed},
        {"/home/me", "/optical/x", kAllowed},
        {"/opt/me", "/opt/me/Downloads/setup.run", kAllowed},
        {"/opt/me", "/opt/other/x", Refusal::Protected},
        {"/Users/me", "/usr/lib", Refusal::Protected},
        {"/Users/me", "/usr/lib/x", Refusal::Protected},
        {"/Users/me", "/usr/libexec/x", Refusal::Protected},
        {"/Users/me", "/Volumes/Disk/x", Refusal::Protected},
        {"/Users/me", "/", Refusal::Protected},
        {"/Users/me", "/Users/me/Pictures/Photos Library.photoslibrary", Refusal::PhotosLibrary},
        {"/Users/me", "/Users/me/Pictures/P.PhotosLibrary/database/x", Refusal::PhotosLibrary},
        {"/Users/me", "/Users/me/Pictures/.photoslibrary", kAllowed},
        {"/Users/me", "/Volumes/X/Lib.photoslibrary", Refusal::Protected},
        {"/Users/me", "/Users/other/Lib.photoslibrary", Refusal::PhotosLibrary},
        {"/Users/me", "/Users/other", Refusal::Protected},
        {"/Users/me", "/Users/other/file", Refusal::Protected},
        {"/Users/me", "/Users/Me/file", Refusal::Protected},
        {"/Users/me", "/Users/Shared/file", kAllowed},
        {"/Users/me", "/Users/Shared", kAllowed},
        {"/opt/me", "/Users/anyone/file", Refusal::Protected},
        {"/opt/me", "/Users/Shared/file", kAllowed},
        // This platform's own system locations and people's folders.
        {"/home/me", "/etc/passwd", Refusal::Protected},
        {"/home/me", "/var/lib/dpkg", Refusal::Protected},
        {"/home/me", "/proc/1", Refusal::Protected},
        {"/home/me", "/home", Refusal::Protected},
        {"/home/me", "/home/other/x", Refusal::Protected},
        {"/home/me", "/home/me/.cache/thumbnails", kAllowed},
        {"/home/me", "/home/me/.cache", Refusal::Protected},
        {"/home/me", "/home/me/.gnupg/pubring.kbx", Refusal::Protected},
    };
    for (const auto& c : cases) {
        // The protected lists are built from the home folder, so each row needs its own guard; a
        // home of /Users/me/ must protect the same folders as /Users/me.
        EXPECT_EQ(Safety(c.home).check_path(c.path), c.expected) << "home " << c.home << ", path '" << c.path << "'";
    }
}

TEST(Safety, RefusalTexts) {
    EXPECT_EQ(refusal_text(Refusal::NotAbsolute), "the path is not absolute");
    EXPECT_EQ(refusal_text(Refusal::DotDot), "the path contains '..'");
    EXPECT_EQ(refusal_text(Refusal::Protected), "it is a protected system or personal location");
    EXPECT_EQ(refusal_text(Refusal::PhotosLibrary), "it is inside the Photos library; use Kelvo's Photos view instead");
    EXPECT_EQ(refusal_text(Refusal::CloudPlaceholder), "it is a cloud placeholder; its contents are not on this Mac");
    EXPECT_EQ(refusal_text(Refusal::Missing), "it no longer exists");
    EXPECT_EQ(refusal_text(Refusal::Changed), "it changed since the plan was made");
}

TEST(Safety, ListsHaveTheirFixedSizes) {
    // The 27 prefixes are 13 system ones and 14 below the home folder.
    const Safety guard("/Users/me");
    // The fixed lists plus this platform's twelve system prefixes and "/home".
    EXPECT_EQ(guard.protected_prefixes().size(), 27u + 12u);
    // The 41 are 11 system paths, the home folder itself and 29 folders inside it. Entries match
    // exactly, so their contents may still be touched unless another rule refuses them.
    EXPECT_EQ(guard.exact_protected().size(), 41u + 1u);
    // The trailing slash checks that joining doesn't double it.
    const auto locked = privacy::locked_locations("/Users/me/");
    EXPECT_EQ(locked.size(), 34u);
    EXPECT_EQ(locked.front(), "/Users/me/Desktop");
    // The array's size is fixed at 34 whatever it holds, so this line, not the size, would notice
    // an entry left empty at the end.
    EXPECT_EQ(locked.back(), "/Users/me/.Trash");
}

TEST(Safety, ResolvedCheckSeesThroughSymbolicLinks) {
    namespace fs = std::filesystem;
    kelvo::testing::ScratchDir dir;
    const fs::path home = dir / "home";
    fs::create_directories(home / ".ssh");
    fs::create_directories(home / "work");
    // The link points back at the home folder, which makes work/link/.ssh a second name for the
    // protected .ssh.
    fs::create_directory_symlink(home, home / "work" / "link");
    const Safety guard(home.string());

    const std::string through_link = (home / "work" / "link" / ".ssh").string();
    EXPECT_EQ(guard.check_path(through_link), kAllowed);  // the text alone looks harmless
    // The parent work/link resolves to the home folder, and adding .ssh back gives a path under a
    // protected prefix.
    EXPECT_EQ(guard.check_resolved(through_link), Refusal::Protected);
    // Nothing named notes was created: only the parent has to resolve, so a missing last component
    // is no obstacle.
    EXPECT_EQ(guard.check_resolved((home / "work" / "notes").string()), kAllowed);
    // The last component is never followed. If it were, this path would become the home folder and
    // be refused.
    EXPECT_EQ(guard.check_resolved((home / "work" / "link").string()), kAllowed);  // the link itself may go
}

}  // namespace
}  // namespace kelvo::safety
