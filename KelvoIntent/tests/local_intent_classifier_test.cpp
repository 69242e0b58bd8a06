/*
 * Checks how the local classifier turns plain words into an intent, before any decision is made. A
 * table row pairs a request with the whole reading it should give; one shared loop classifies it
 * against a small vocabulary and compares field by field. The last test calls the tokenising,
 * verb, object and category steps on their own. Confidence matters as much as the action, because
 * the validator asks back below 0.55.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/local_intent_classifier.h"

namespace kelvo::intent {
namespace {

using enum IntentAction;

// The expected reading of one request: every field but the utterance.
struct Reading {
    IntentAction action;
    double confidence;
    // An optional left out of a row is expected to be empty, not ignored. Fields are filled by
    // position, so the {} entries in the rows hold places and a new field belongs at the end.
    std::optional<IntentPage> page = {};
    std::optional<CleanTarget> target = {};
    std::optional<double> gigabytes = {};
    std::optional<std::string> appName = {};
    std::optional<std::string> findingName = {};
    std::optional<RefusalKind> refusal = {};
};

struct Case {
    const char* request;
    Reading reading;
};

// Docker is both a category and an app, so rows can show which wins. Old Stuff is matched by its
// name and gives the identifier custom_x. No findings are listed, so finding names in the rows
// come from the request's own words.
IntentVocabulary vocabulary() {
    return IntentVocabulary({{"user_caches", "App caches"}, {"docker", "Docker data"}, {"custom_x", "Old Stuff"}},
                            {"Zoom", "Slack", "Visual Studio Code", "Xcode", "Docker", "Mac Mouse Fix"}, {});
}

void expect_readings(const std::vector<Case>& cases) {
    const LocalIntentClassifier classifier;
    const IntentVocabulary words = vocabulary();
    for (const Case& c : cases) {
        const Intent i = classifier.classify(c.request, words);
        const Reading& r = c.reading;
        SCOPED_TRACE(c.request);
        EXPECT_EQ(i.action, r.action);
        // Confidences get a tolerance because they may be computed, as when a misspelt verb costs
        // 0.1 (0.92 to 0.82); amounts must match exactly.
        EXPECT_NEAR(i.confidence, r.confidence, 1e-9);
        EXPECT_EQ(i.page, r.page);
        EXPECT_EQ(i.target, r.target);
        EXPECT_EQ(i.gigabytes, r.gigabytes);
        EXPECT_EQ(i.appName, r.appName);
        EXPECT_EQ(i.findingName, r.findingName);
        EXPECT_EQ(i.refusal, r.refusal);
        EXPECT_EQ(i.source, IntentSource::local);
        EXPECT_FALSE(i.chosenByPerson);
        EXPECT_TRUE(i.alternatives.empty());
    }
}

const auto caches = CleanTarget::category("user_caches");

TEST(LocalIntentClassifier, EmptyRefusedAndQuestions) {
    // Filler alone counts as empty. The bin as the thing to clean is refused, while a trash that
    // is only the destination isn't: move it to the trash reads as a plain clean.
    expect_readings({
        {"", {unknown, 0}},
        {" \n\t ", {unknown, 0}},
        {"please", {unknown, 0}},
        {"delete everything", {refuse, 0.95, {}, {}, {}, {}, {}, RefusalKind::wipeEverything}},
        {"clean the bin", {refuse, 0.95, {}, {}, {}, {}, {}, RefusalKind::emptyTrash}},
        {"what is junk?", {explain, 0.8}},
        {"what should I clean", {explain, 0.8}},
        {"explain caches", {explain, 0.8}},
        {"what does cache mean", {explain, 0.8}},
        {"tell me about logs", {explain, 0.8}},
        {"whats taking space", {explain, 0.8}},
        {"show me whats big", {showPage, 0.9, IntentPage::storage}},
    });
}

TEST(LocalIntentClassifier, SpaceAndAmounts) {
    // Amounts are stored in decimal gigabytes: 500 MB gives 0.5 and 1.5 TB gives 1500. A named
    // category outranks the amount, so 10 GB of caches is a clean of caches with no amount. The
    // 30-digit number is still a finite double and is kept.
    expect_readings({
        {"free up 10 GB", {freeSpace, 0.9, {}, {}, 10.0}},
        {"free 500mb", {freeSpace, 0.9, {}, {}, 0.5}},
        {"free up 2.5gb", {freeSpace, 0.9, {}, {}, 2.5}},
        {"need a couple of gigs", {freeSpace, 0.9, {}, {}, 2.0}},
        {"get 2 tb back", {freeSpace, 0.9, {}, {}, 2000.0}},
        {"free 1.5tb", {freeSpace, 0.9, {}, {}, 1500.0}},
        {"need half a tb", {freeSpace, 0.9, {}, {}, 1000.0}},
        {"clean 10 gb of caches", {clean, 0.9, {}, caches}},
        {"free up space", {freeSpace, 0.8}},
        {"free up", {freeSpace, 0.8}},
        {"I need more space", {freeSpace, 0.8}},
        {"running out of space", {freeSpace, 0.8}},
        {"make some room", {freeSpace, 0.78}},
        {"get space back", {freeSpace, 0.8}},
        // Only digits with an optional fraction are an amount: a number
        // parser's other spellings must not give a non-finite or huge amount,
        // so these read as a bare cleaning verb.
        {"free nan gb", {clean, 0.5}},
        {"free inf gb", {clean, 0.5}},
        {"free 1e30 gb", {clean, 0.5}},
        {"free 0x10 gb", {clean, 0.5}},
        {"free -5 gb", {clean, 0.5}},
        {"free 123456789012345678901234567890 gb", {freeSpace, 0.9, {}, {}, 1.2345678901234568e29}},
    });
}

TEST(LocalIntentClassifier, RestoreAndQuarantine) {
    // Restoring from quarantine opens the Security page instead of giving the restore action, and
    // an amount turns recover into freeing space. In put my caches back, the named category
    // doesn't turn the request into a clean.
    expect_readings({
        {"restore from quarantine", {showPage, 0.8, IntentPage::security}},
        {"undo the cleanup", {restore, 0.9}},
        {"put my caches back", {restore, 0.9}},
        {"bring my files back", {restore, 0.9}},
        {"quarantine", {quarantine, 0.9}},
        {"quarantine the EvilThing finding", {quarantine, 0.9, {}, {}, {}, {}, "EvilThing"}},
        {"isolate the threat called Foo.Bar please", {quarantine, 0.9, {}, {}, {}, {}, "called Foo.Bar please"}},
        // Words that the normaliser used to turn into their opposites.
        {"recover my files", {restore, 0.9}},
        {"undelete my photos", {restore, 0.9}},
        {"unclean", {restore, 0.9}},
        {"recover 10 GB", {freeSpace, 0.9, {}, {}, 10.0}},
        {"unquarantine the file", {unknown, 0}},
        {"install zoom", {unknown, 0}},
        {"restart", {unknown, 0}},
    });
}

TEST(LocalIntentClassifier, UninstallAndClean) {
    // Remove and delete need an installed name (Slack, but not slak) or the word app, as Foo
    // shows; otherwise they stay a clean without a target. Docker goes to the category, not the
    // app. npm resolves through the built-in phrases though the vocabulary lacks it. At 0.5 the
    // last row falls under the validator's floor, while clean up at 0.6 passes it.
    expect_readings({
        {"uninstall Zoom", {uninstall, 0.92, {}, {}, {}, "Zoom"}},
        {"please uninstall the Zoom app completely", {uninstall, 0.92, {}, {}, {}, "Zoom"}},
        {"uninstal zoom", {uninstall, 0.82, {}, {}, {}, "zoom"}},
        {"uninstall", {uninstall, 0.6}},
        // An installed app's own name is kept whole, filler words and all.
        {"uninstall mac mouse fix", {uninstall, 0.92, {}, {}, {}, "Mac Mouse Fix"}},
        {"uninstall the MAC MOUSE FIX app", {uninstall, 0.92, {}, {}, {}, "Mac Mouse Fix"}},
        {"uninstall mouse fix from my mac", {uninstall, 0.92, {}, {}, {}, "mouse fix"}},
        {"uninstall zoom from my mac", {uninstall, 0.92, {}, {}, {}, "zoom"}},
        {"remove mac mouse fix", {uninstall, 0.8, {}, {}, {}, "Mac Mouse Fix"}},
        {"remove Slack", {uninstall, 0.8, {}, {}, {}, "Slack"}},
        {"remove slak", {clean, 0.6}},
        {"clean Foo app", {uninstall, 0.88, {}, {}, {}, "Foo"}},
        {"delete the app called Foo", {uninstall, 0.88, {}, {}, {}, "Foo"}},
        {"delete Foo", {clean, 0.6}},
        {"remove docker", {clean, 0.9, {}, CleanTarget::category("docker")}},
        {"clean caches", {clean, 0.9, {}, caches}},
        {"clen caches", {clean, 0.8, {}, caches}},
        {"clean old stuff", {clean, 0.9, {}, CleanTarget::category("custom_x")}},
        {"clean npm", {clean, 0.9, {}, CleanTarget::category("package_caches")}},
        {"clean the safe stuff", {clean, 0.88, {}, CleanTarget::safe()}},
        {"clean everything", {clean, 0.88, {}, CleanTarget::recommended()}},
        {"clean xcode", {clean, 0.88, {}, CleanTarget::group(IntentGroup::xcode)}},
        {"clean system junk", {clean, 0.88, {}, CleanTarget::group(IntentGroup::system)}},
        {"Hey kelvo, could you please clean up", {clean, 0.6}},
        {"clean up", {clean, 0.6}},
        {"clean my mac", {clean, 0.6}},
        {"tidy up my computer", {clean, 0.6}},
        {"clean photos", {showPage, 0.75, IntentPage::photos}},
        {"clean the duplicate photos in there", {showPage, 0.75, IntentPage::photos}},
        {"move it to the trash", {clean, 0.6}},
        {"move the caches to the trash", {clean, 0.9, {}, caches}},
        {"clear out whatever you think is best", {clean, 0.5}},
    });
}

TEST(LocalIntentClassifier, ScansPagesAndExplanations) {
    // A category named alone or after show opens its page with the category as target, at 0.75 and
    // 0.88. When a page phrase is present as well, as in caches and large files, the page wins and
    // the target is dropped. Security scan and viruses lead to their own checks, not to the junk
    // scan.
    expect_readings({
        {"check for viruses", {malwareScan, 0.9}},
        {"Do a security scan", {securityCheck, 0.88}},
        {"login items", {securityCheck, 0.88}},
        {"caches", {showPage, 0.75, IntentPage::system, caches}},
        {"show caches", {showPage, 0.88, IntentPage::system, caches}},
        {"show docker", {showPage, 0.88, IntentPage::developer, CleanTarget::category("docker")}},
        {"old stuff", {showPage, 0.75, IntentPage::system, CleanTarget::category("custom_x")}},
        {"show caches and large files", {showPage, 0.9, IntentPage::largeFiles}},
        {"show large files", {showPage, 0.9, IntentPage::largeFiles}},
        {"open storage map", {showPage, 0.9, IntentPage::storage}},
        {"go to history", {showPage, 0.9, IntentPage::history}},
        {"show my apps", {showPage, 0.9, IntentPage::apps}},
        {"show developer junk", {showPage, 0.9, IntentPage::developer}},
        {"storage", {showPage, 0.78, IntentPage::storage}},
        {"network", {showPage, 0.78, IntentPage::network}},
        {"photos", {showPage, 0.78, IntentPage::photos}},
        {"refresh", {scan, 0.85}},
        {"analyse", {scan, 0.85}},
        {"scan for junk", {scan, 0.85}},
        {"find junk files", {scan, 0.85}},
        {"help", {explain, 0.75}},
        {"tell me", {explain, 0.75}},
        {"list", {unknown, 0}},
    });
}

TEST(LocalIntentClassifier, UtteranceIsTheTrimmedRequest) {
    const Intent i = LocalIntentClassifier().classify("  free up 10 GB\n", vocabulary());
    // Only the outer whitespace goes. The validator's guard reads this text, so the wording must
    // survive.
    EXPECT_EQ(i.utterance, "free up 10 GB");
}

TEST(LocalIntentClassifier, SupportingOperations) {
    using C = LocalIntentClassifier;
    // What's closes up to Whats, Chrome loses its possessive with the curly apostrophe, and the
    // trailing dots vanish. Case stays.
    EXPECT_EQ(C::rawTokens("What's Chrome\u2019s CACHE doing..."),
              (std::vector<std::string>{"Whats", "Chrome", "CACHE", "doing"}));
    const auto span = C::verbSpan({"tidy", "up", "the", "downloads"}, phraseTables().cleanVerbs);
    ASSERT_TRUE(span.has_value());
    // The index is that of the verb's last word, 1 for tidy up, so the object begins right after
    // it.
    EXPECT_EQ(*span, (std::pair<std::size_t, std::string>{1, "tidy up"}));
    EXPECT_EQ(C::object(0, {"uninstall", "the", "Zoom", "app", "completely"}, phraseTables().appFillers), "Zoom");
    // Nothing after the verb, or only filler, gives no name instead of an empty one.
    EXPECT_EQ(C::object(0, {"uninstall"}, phraseTables().appFillers), std::nullopt);
    EXPECT_EQ(C::object(0, {"uninstall", "the", "app"}, phraseTables().appFillers), std::nullopt);
    // Names are capped: 100 letters come back as 80.
    const std::string long_name(100, 'z');
    EXPECT_EQ(C::object(0, {"uninstall", long_name}, phraseTables().appFillers), std::string(80, 'z'));

    std::vector<std::string> tokens = {"move", "logs", "into", "my", "bin", "and", "in", "the", "trash"};
    std::vector<std::string> raw = tokens;
    // Both lists are edited in place and in step, so an index into one still fits the other. Each
    // destination goes whole: without into my bin and in the trash, three words remain.
    EXPECT_TRUE(C::dropTrashDestination(tokens, raw));
    EXPECT_EQ(tokens, (std::vector<std::string>{"move", "logs", "and"}));
    EXPECT_EQ(raw, tokens);

    // Equally long phrases of two categories: the table's printed order decides.
    EXPECT_EQ(C::category({"ipsw", "logs"}, {}), "user_logs");
    // With an empty vocabulary the built-in phrases suffice. The identifier may be one a snapshot
    // lacks, which the validator reports as known but absent.
    EXPECT_EQ(C::category({"xcode", "derived", "data"}, {}), "xcode_derived_data");
}

}  // namespace
}  // namespace kelvo::intent
