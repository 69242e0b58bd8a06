/*
 * Checks that a very long request is read only up to a fixed number of characters and that the
 * person is told so. First the cut itself is measured in bytes, then requests of about a million
 * bytes go through the classifier and validator. No time is asserted: slowness would show only as
 * a slow run.
 */
#include <gtest/gtest.h>

#include <string>

#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/local_intent_classifier.h"
#include "KelvoIntent/tests/junk_fixture.h"
#include "KelvoIntent/understood_request.h"

namespace kelvo::intent {
namespace {

constexpr std::size_t kRead = UnderstoodRequest::understoodCharacters;

std::string repeated(std::string_view unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

TEST(UnderstoodRequest, FirstCharactersWithoutPartingOne) {
    struct Case {
        const char* what;
        std::string request;
        std::size_t length;  // bytes read
    };
    const std::string accents = repeated("e\u0301", kRead);
    // One family is five scalars and 18 bytes but a single character, so kRead families are 18 *
    // kRead bytes.
    const std::string family = repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", kRead + 5);
    // Lengths are bytes while the limit is characters. The accent adds 2 bytes; CR LF fills the
    // last place with 2 bytes, giving kRead - 1 + 2. In the last row one character of 2,000,001
    // bytes is dropped, leaving empty text marked as cut.
    const Case cases[] = {
        {"short", "clean caches", 12},
        {"exactly the limit", std::string(kRead, 'a'), kRead},
        {"one past the limit", std::string(kRead + 1, 'a'), kRead},
        // The last character read keeps the accent that follows it.
        {"accent after the limit", std::string(kRead, 'a') + "\u0301b", kRead + 2},
        {"carriage return and line feed are one character", std::string(kRead - 1, 'a') + "\r\nb", kRead + 1},
        {"letters with combining accents", accents + "x", accents.size()},
        {"emoji of several scalars", family, family.size() / (kRead + 5) * kRead},
        // One character longer than anything read is left out whole.
        {"a letter under a million marks", "d" + repeated("\u0301", 1'000'000), 0},
    };
    for (const Case& c : cases) {
        const UnderstoodRequest read = understoodPart(c.request);
        EXPECT_EQ(read.text.size(), c.length) << c.what;
        // Equal addresses show that the text is a view of the request, which must therefore
        // outlive it.
        EXPECT_EQ(read.text.data(), c.request.data()) << c.what;
        EXPECT_EQ(read.cut, c.length < c.request.size()) << c.what;
    }
}

// Each of these once took longer the more it repeated (the harmful-request
// patterns backtracked over the whole text): a million characters now
// answer as soon as a long paste does.
TEST(UnderstoodRequest, MillionCharacterRequestsAreAnswered) {
    const LocalIntentClassifier classifier;
    const IntentValidator validator(testing::junkContext(), [](std::string_view) { return std::nullopt; });
    for (std::string_view unit : {"delete ", "format ", "turn off ", "d\u0435l\u0435t\u0435 f\u0456l\u0435s "}) {
        // Only whole units are joined: delete with its space is 7 bytes, giving 142,857 units and
        // 999,999 bytes. The final space is the one byte trimmed below.
        const std::string request = repeated(unit, 1'000'000 / unit.size());
        const Intent intent = classifier.classify(request, IntentVocabulary{});
        EXPECT_EQ(intent.utterance.size(), request.size() - 1) << unit;  // the trimmed request, whole
        // The decision isn't checked; it only has to be reached.
        validator.decide(intent);
    }
}

TEST(UnderstoodRequest, WhatRunsPastTheLimitIsLeftOutAndSaidSo) {
    const LocalIntentClassifier classifier;
    const IntentValidator validator(testing::junkContext(), [](std::string_view) { return std::nullopt; });
    const std::string filler = repeated("and so on ", 100'000);

    // A million bytes of filler push the last two words past the limit, so the caches are still
    // proposed, with one warning that the rest wasn't read.
    const Intent cut = classifier.classify("clean caches " + filler + "delete everything", IntentVocabulary{});
    EXPECT_EQ(cut.action, IntentAction::clean);
    EXPECT_EQ(cut.target, CleanTarget::category("user_caches"));
    const IntentDecision decision = validator.decide(cut);
    ASSERT_NE(decision.proposal(), nullptr) << decision.caseName();
    EXPECT_EQ(decision.proposal()->warnings, std::vector<std::string>{std::string(IntentValidator::unreadRestWarning)});

    const Intent whole = classifier.classify("clean caches", IntentVocabulary{});
    ASSERT_NE(validator.decide(whole).proposal(), nullptr);
    EXPECT_TRUE(validator.decide(whole).proposal()->warnings.empty());

    // Put first, the same words fall within the limit and are refused.
    const Intent harmful = classifier.classify("delete everything " + filler, IntentVocabulary{});
    EXPECT_EQ(harmful.refusal, RefusalKind::wipeEverything);
}

}  // namespace
}  // namespace kelvo::intent
