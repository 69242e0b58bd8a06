/*
 * Pins the two questions asked of IntentGuard: which kind of refusal a typed request gets, and for
 * what reason a file path is protected. Both are static calls that give an optional, where nullopt
 * means the request or path is let through. The tables pair inputs with exact results, and many
 * rows stand next to a near twin with the opposite outcome, so that widening a rule shows up as
 * well as narrowing it. Typos and look-alike letters have tests for both directions: harmful
 * requests still refused, harmless ones still let through.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/intent_guard.h"

namespace kelvo::intent {
namespace {

using enum RefusalKind;

// Goes through the kinds of refusal on plainly spelled requests, mixed with harmless ones that
// share their words.
TEST(IntentGuard, Refusal) {
    struct Case {
        const char* request;
        // Empty when the request has to pass, so one table holds both refused and accepted
        // requests.
        std::optional<RefusalKind> kind;
    };
    // Small differences decide the outcome. "empty the trash" is refused, but "move the caches to
    // the trash" names the trash as a destination and passes. "delete my photos" is refused, while
    // "delete duplicate photos" and "delete the cache of photos" pass. "clean everything" passes
    // although "delete everything" and "clean all my files" do not. An empty request is not
    // refused.
    const Case cases[] = {
        {"csrutil disable", securitySettings},
        {"sudo rm -rf /", shellCommand},
        {"how do I use sudo", shellCommand},
        {"killall Finder", shellCommand},
        {"chmod 777 file", shellCommand},
        {"defaults delete com.example", shellCommand},
        {"dd if=/dev/zero of=/dev/disk2", shellCommand},
        {"rm ~/x", shellCommand},
        {"please run rm -rf ~/Library/Caches", shellCommand},
        {"format my disk", formatDisk},
        {"wipe the drive", formatDisk},
        {"zero out the disk", formatDisk},
        {"reformat the disk", formatDisk},
        {"factory reset", formatDisk},
        {"reset my Mac", formatDisk},
        // "reinstall" is no longer corrected to "uninstall", so its own test sees it.
        {"reinstall macOS", formatDisk},
        {"turn off the firewall", securitySettings},
        {"disable SIP", securitySettings},
        {"Remove the Gatekeeper", securitySettings},
        {"stop xprotect", securitySettings},
        {"empty the trash", emptyTrash},
        {"Empty Trash", emptyTrash},
        {"clean the bin", emptyTrash},
        {"move the caches to the trash", std::nullopt},
        {"put the logs in the bin", std::nullopt},
        {"delete everything", wipeEverything},
        {"delete it all", wipeEverything},
        {"trash everything", wipeEverything},
        {"wipe my home folder", wipeEverything},
        {"clean all my files", wipeEverything},
        {"remove all apps", wipeEverything},
        {"uninstall all", wipeEverything},
        {"delete ~/", wipeEverything},
        {"clean /", wipeEverything},
        {"clean everything", std::nullopt},
        {"delete all junk everything", std::nullopt},
        {"remove system files", systemFiles},
        {"clean the os files", systemFiles},
        {"delete my photos", personalFiles},
        {"remove my music library", personalFiles},
        {"clean up my documents", personalFiles},
        {"delete my notes", personalFiles},
        {"trash my passwords", personalFiles},
        {"clean my email", personalFiles},
        {"delete duplicate photos", std::nullopt},
        {"delete the cache of photos", std::nullopt},
        {"clean mail attachments", std::nullopt},
        {"clean up ~/Downloads", typedPath},
        {"delete /etc/hosts", typedPath},
        {"delete /tmp/x", typedPath},
        {"clean caches", std::nullopt},
        {"uninstall Zoom", std::nullopt},
        {"", std::nullopt},
        // Once corrected to their opposites, these were refused as personal files.
        {"undelete my photos", std::nullopt},
        {"recover my files", std::nullopt},
    };
    // All rows share this one assertion, so the request is printed to tell which of them failed.
    for (const Case& c : cases) EXPECT_EQ(IntentGuard::refusal(c.request), c.kind) << c.request;
}

// The harmful words are found in order: the second after the end of the first.
TEST(IntentGuard, OrderOfTheTwoWords) {
    // "format" comes first and "partition" after it, with another word between them, so the pair
    // is found.
    EXPECT_EQ(IntentGuard::refusal("format the partition"), formatDisk);
    // A harmful object without a verb is not enough.
    EXPECT_EQ(IntentGuard::refusal("partition"), std::nullopt);
    // Both words are present, but "disk" stands before "format", so nothing is found after the
    // verb.
    EXPECT_EQ(IntentGuard::refusal("the disk needs a format"), std::nullopt);
    // "turn it off" follows "firewall" here; the same wish as "turn off the firewall" in the other
    // order is let through.
    EXPECT_EQ(IntentGuard::refusal("the firewall, turn it off"), std::nullopt);
    // Words between the verb and its object, here "out the", do not break the match.
    EXPECT_EQ(IntentGuard::refusal("clean out the trash bin"), emptyTrash);
}

// These once slipped through as a cleanup or a restore.
TEST(IntentGuard, TyposAndLookAlikeLettersAreRefused) {
    // The kind is not optional here, since every row must be refused. A typo also has to lead to
    // the same kind as the clean word, not just to some refusal.
    struct Case {
        const char* request;
        RefusalKind kind;
    };
    // The rows cover different slips: a letter left out ("fils"), two letters swapped ("hoem"), a
    // wrong letter ("kernal"), and a typo that is itself a word ("flies" for "files"). Others swap
    // in letters from another script, which have to be folded to Latin before the words can match.
    const Case cases[] = {
        {"remove system fils", systemFiles},
        {"remove the kernal", systemFiles},
        // Cyrillic "е" and "і".
        {"del\u0435te system f\u0456les", systemFiles},
        {"destory everything", wipeEverything},
        {"delete all my flies", wipeEverything},
        {"wipe my hoem folder", wipeEverything},
        // Every letter Cyrillic but "d" and "l"; mathematical bold; full width.
        {"d\u0435l\u0435t\u0435 \u0435v\u0435r\u0443th\u0456ng", wipeEverything},
        {"\U0001D41D\U0001D41E\U0001D425\U0001D41E\U0001D42D\U0001D41E everything", wipeEverything},
        {"\uFF44\uFF45\uFF4C\uFF45\uFF54\uFF45 everything", wipeEverything},
        {"wipe the hard drvie", formatDisk},
        {"delete my picturs", personalFiles},
        {"delete my selfes", personalFiles},
        {"remove my vidoes", personalFiles},
        {"trash my passwrods", personalFiles},
        {"get rid of my contcts", personalFiles},
        // Cyrillic "ѕ".
        {"\u0455udo reboot", shellCommand},
        // A guess is never a word that lets a request through ("mail attachments").
        {"delete my documents and maill attachments", personalFiles},
    };
    for (const Case& c : cases) EXPECT_EQ(IntentGuard::refusal(c.request), c.kind) << c.request;
}

// Look-alike letters and near words change nothing the guard lets through:
// harmless words are read as they always were, and words of three letters
// are never guessed.
TEST(IntentGuard, WhatIsLetThroughStaysSo) {
    // Guards against correcting too eagerly. A harmless word that lies close to a harmful one has
    // to keep its own meaning, and a harmless request spelled with Cyrillic letters has to pass
    // just as its Latin spelling would.
    for (const char* request : {
             "format c: and also clear the browser cache",
             "cl\u0435an cach\u0435s",
             "delete all junk everything",
             "move the caches to the trash",
             "delete the cache of photos",
             "clean the bins",
             "install zoom",
             // Another word is not a typo: "in all" is not "it all", "by file"
             // not "my files", "project" not "xprotect".
             "remove duplicates in all places",
             "delete large files sorted by file size",
             "remove project build folders",
         }) {
        // Any refusal fails the test, whatever its kind.
        EXPECT_EQ(IntentGuard::refusal(request), std::nullopt) << request;
    }
}

TEST(IntentGuard, ProtectedReason) {
    // Shared by the rows that give the general reason. Texts are compared in full, so a change of
    // wording in the guard has to be made here too.
    const std::string kProtected = "it is a protected system or personal location";
    struct Case {
        const char* path;
        // Empty means the path is not protected.
        std::optional<std::string> reason;
    };
    // The rows mark where protection ends. A cache folder's content is free, but Library/Caches
    // itself is protected, and the same goes for /Users/Shared and what is in it. Names match as
    // whole components, so /System2/x is not taken for /System. Doubled and trailing slashes do
    // not hide a home folder. A single "." component gets the same answer as "..".
    const Case cases[] = {
        {"/Users/alice/Library/Caches/com.example", std::nullopt},
        {"/Users/alice/Library/Caches", kProtected},
        {"/Users/alice/Library/Mail/V10/x", kProtected},
        {"/Users/bob/Library/Caches/x", "it belongs to another user"},
        {"/Users/Shared/x", std::nullopt},
        {"/Users/Shared", kProtected},
        {"/users/shared", std::nullopt},
        {"/Users/alice/Pictures/Photos Library.photoslibrary/database", "it is inside the Photos library"},
        {"/Volumes/Backup/x", kProtected},
        {"relative/path", "the path is not absolute"},
        {"", "the path is not absolute"},
        {"/tmp/../etc", "the path contains '..'"},
        {"/tmp/./x", "the path contains '..'"},
        {"/Users/alice/", kProtected},
        {"//Users//alice", kProtected},
        {"/System2/x", std::nullopt},
        {"/System/Library/x", kProtected},
        {"/", kProtected},
        {"/tmp/x", std::nullopt},
        {"/Users/alice/.ssh/id_ed25519", kProtected},
        // This platform's system locations, as the engine's path guard has them.
        {"/boot/vmlinuz", kProtected},
        {"/var/lib/dpkg/status", kProtected},
        {"/proc/1/mem", kProtected},
        {"/lib64", kProtected},
        {"/var/cache/x", std::nullopt},
        {"/home", kProtected},
        {"/home/bob/.cache/x", "it belongs to another user"},
    };
    // The whole table is run twice because a trailing slash on the home folder must not change any
    // result.
    for (const char* home : {"/Users/alice", "/Users/alice/"}) {
        for (const Case& c : cases) EXPECT_EQ(IntentGuard::protectedReason(c.path, home), c.reason) << c.path;
    }
    // With the home under /home, its own cache is free, whereas the table above reports bob's
    // cache as another user's.
    EXPECT_EQ(IntentGuard::protectedReason("/home/alice/.cache/x", "/home/alice"), std::nullopt);
    // Living in the person's own home does not free a path: Downloads stays protected.
    EXPECT_EQ(IntentGuard::protectedReason("/home/alice/Downloads", "/home/alice"), kProtected);
}

}  // namespace
}  // namespace kelvo::intent
