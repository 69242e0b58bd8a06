/*
 * Checks two pieces that fit interface texts written for macOS to a Linux desktop. A table built
 * with a distribution name rewrites phrases inside a text, and the cases pin both what changes and
 * what must stay. A separate lookup reads the distribution's name from a file in os-release form,
 * tested on small files written into a scratch folder, with "Linux" as the answer when no name is
 * found.
 */
#include "platform/wording_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

// `text` is the wording put in, `shown` the exact wording expected back.
struct Case {
    const char* text;
    const char* shown;
};

TEST(WordingTable, RewordsMacTextsForThisSystem) {
    // The name given here comes back wherever plain "Apple" is replaced, as in "Signed by Debian
    // GNU/Linux".
    const WordingTable table("Debian GNU/Linux");
    const Case cases[] = {
        {"Reveal in Finder", "Reveal in Files"},
        {"Nothing else found in your Library.", "Nothing else found in your app data."},
        {"Review and move to the Trash (\u2318\u21A9)", "Review and move to the Trash (Ctrl+Return)"},
        {"Full Disk Access on", "File access on"},
        {"Some junk is only visible with Full Disk Access.", "Some junk is only visible with file access."},
        {"Startup disk, 30 GB free", "System disk, 30 GB free"},
        {"\u2318K", "Ctrl+K"},
        {"\u2325\u2318I", "Ctrl+Alt+I"},
        {"\u21E7\u2318N", "Ctrl+Shift+N"},
        {"\u2325\u21E7\u2318Z", "Ctrl+Alt+Shift+Z"},
        {"Open Trash in Finder", "Open Trash in Files"},
        {"Understood by Apple Intelligence", "Understood by the on-device model"},
        {"Kelvo can't format or erase a disk. Use Disk Utility for that, and make a backup first.",
         "Kelvo can't format or erase a disk. Use a disk utility for that, and make a backup first."},
        {"macOS asks once more before it moves.", "Kelvo asks once more before it moves."},
        {"Saved in your Keychain", "Saved in your keyring"},
        {"Keychain access failed", "Keyring access failed"},
        {"Open System Settings", "Open Settings"},
        {"On, this Mac only", "On, this computer only"},
        {"Free space on your Mac", "Free space on your computer"},
        {"This Mac is fine", "This computer is fine"},
        {"Mac is almost full", "Computer is almost full"},
        {"Your Mac", "Your computer"},
        {"Junk on the Mac. Mac storage", "Junk on the computer. Computer storage"},
        {"Requires macOS 15", "Requires Linux 15"},
        {"Signed by Apple", "Signed by Debian GNU/Linux"},
        {"Uses Apple's on-device model", "Uses the on-device model"},
        {"Apple Intelligence is off", "The on-device model is off"},
        {"Apple's on-device model answers", "The on-device model answers"},
        {"Apple (on this Mac)", "On-device model (on this computer)"},
        {"FileVault is off", "Disk encryption is off"},
        {"Turn on FileVault", "Turn on disk encryption"},
        {"whether FileVault, the firewall and Gatekeeper are on.", "whether disk encryption and the firewall are on."},
        {"It adds to Apple's built-in protection (XProtect and Gatekeeper) and doesn't replace it.",
         "It adds to Debian GNU/Linux's built-in protection and doesn't replace it."},
        {"Security updates and XProtect definitions are installed", "Security updates are installed"},
        {"Turn on \u201CInstall Security Responses and system files\u201D so XProtect stays current.",
         "Turn on unattended-upgrades so security fixes install on their own."},
        // Whole words only: names that merely contain a word stay.
        {"MacBook Pro", "MacBook Pro"},
        {"Macintosh HD", "Macintosh HD"},
        {"Pineapple", "Pineapple"},
        {"Finders keepers", "Finders keepers"},
        {"iMac", "iMac"},
        // A phrase right after a run of bytes that start none keeps its word test.
        {"zzMac zz Mac", "zzMac zz computer"},
        {"", ""},
        {"Plain text, nothing to do", "Plain text, nothing to do"},
    };
    // The input is printed on a mismatch, since the loop would otherwise not show which case
    // failed.
    for (const auto& c : cases) EXPECT_EQ(table.shown(c.text), c.shown) << c.text;
}

TEST(WordingTable, ReadsTheDistributionNameFromOsRelease) {
    testing::ScratchDir dir;
    const std::string quoted = dir.str() + "/quoted";
    // PRETTY_NAME comes first on purpose: a plain search for "NAME=" would stop inside it and give
    // "Debian GNU/Linux 12 (bookworm)". The stream is a temporary, so the file is flushed and
    // closed before it is read.
    std::ofstream(quoted) << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n";
    const std::string bare = dir.str() + "/bare";
    std::ofstream(bare) << "ID=fedora\nNAME=Fedora\n";
    const std::string without = dir.str() + "/without";
    std::ofstream(without) << "ID=x\n";

    EXPECT_EQ(distribution_name(quoted), "Debian GNU/Linux");
    EXPECT_EQ(distribution_name(bare), "Fedora");
    // An ID line alone does not supply a name.
    EXPECT_EQ(distribution_name(without), "Linux");
    // This file was never created; an unreadable path gives the same fallback as a file without
    // NAME.
    EXPECT_EQ(distribution_name(dir.str() + "/missing"), "Linux");
}

}  // namespace
}  // namespace kelvo::platform
