/*
 * Table-driven checks of how typed words are tidied and matched against names. Each test walks a
 * list of inputs with expected results and prints the failing input, so one bad row does not hide
 * the others. The normalizer is checked first as a whole and then through its word correction
 * alone, and the fuzzy matcher from its keys and words up through edit distance to the final
 * score. The tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/fuzzy.h"
#include "KelvoIntent/intent_normalizer.h"

namespace kelvo::intent {
namespace {

using Tokens = std::vector<std::string>;

// A run of dots or dashes standing alone shrinks to one character, so "..." gives "." and "--"
// gives "-", while dots after a word vanish, as in "files...". Inner dots survive, which keeps
// "1.5gb" and "com.example.app" whole.
TEST(IntentNormalizer, Normalize) {
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"  ?! , ... ", {"."}},
        {"?!, ", {}},
        {"What's taking space?", {"whats", "taking", "space"}},
        {"Clean Chrome\u2019s cache", {"clean", "chrome", "cache"}},
        {"rm -rf ~/Library", {"rm", "-rf", "~/library"}},
        {"files...", {"files"}},
        {". --", {".", "-"}},
        {"uninstal zoom", {"uninstall", "zoom"}},
        {"uninstalll", {"uninstall"}},
        {"free up 1.5GB of node_modules, com.example.app", {"free", "up", "1.5gb", "of", "node_modules", "com.example.app"}},
        {"it's THAT's mine", {"its", "thats", "mine"}},
        {"Zoë's café", {"zoë", "café"}},
    };
    for (const Case& c : cases) EXPECT_EQ(IntentNormalizer::normalize(c.text), c.tokens) << c.text;
}

TEST(IntentNormalizer, Correct) {
    const std::pair<const char*, const char*> cases[] = {
        {"uninstal", "uninstall"}, {"cahces", "caches"},  {"quarantien", "quarantine"}, {"clen", "clean"},
        {"lean", "lean"},          {"teh", "teh"},        {"cleanup2", "cleanup2"},     {"storag", "storage"},
        {"stor", "stor"},          {"sacn", "scan"},
        // Equally near "cache" (one insertion) and "caches" (one deletion):
        // "caches" comes first in the vocabulary.
        {"cachse", "caches"},
        // Words whose correction would invert the request stay as written.
        {"install", "install"},    {"reinstall", "reinstall"}, {"restart", "restart"},  {"recover", "recover"},
        {"undelete", "undelete"},  {"unclean", "unclean"},     {"unquarantine", "unquarantine"},
        {"remote", "remote"},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(IntentNormalizer::correct(word), expected) << word;
    // The exact sizes are pinned, so adding or dropping a word fails here until the number is
    // changed too.
    EXPECT_EQ(IntentNormalizer::correctionVocabulary().size(), 79u);
    EXPECT_EQ(IntentNormalizer::common().size(), 271u + 8u);
}

// A key runs the words together and drops a final ".app" but not ".us"; the word list keeps "app".
// Swapping neighbours costs 1, yet "ca" to "abc" costs 3, because a swapped pair may not be edited
// again.
TEST(Fuzzy, KeysWordsAndDistance) {
    EXPECT_EQ(Fuzzy::key("Visual Studio Code.app"), "visualstudiocode");
    EXPECT_EQ(Fuzzy::key("Zoom.us"), "zoomus");
    EXPECT_EQ(Fuzzy::words("Microsoft Word 2019"), (Tokens{"microsoft", "word", "2019"}));
    EXPECT_EQ(Fuzzy::words("Zoom.app"), (Tokens{"zoom", "app"}));
    const std::tuple<const char*, const char*, int> distances[] = {
        {"ab", "ba", 1}, {"", "abc", 3}, {"abc", "", 3}, {"ca", "abc", 3}, {"kitten", "sitting", 3},
        // Canonically equal spellings of "é" are one character.
        {"caf\u00e9", "cafe\u0301", 0},
    };
    for (const auto& [a, b, d] : distances) EXPECT_EQ(Fuzzy::distance(a, b), d) << a << " / " << b;
}

// The fractions compare key lengths: "zoom" against "zoomus" is 4 / 6, giving 0.80 + 0.10 = 0.90.
TEST(Fuzzy, Score) {
    const std::tuple<const char*, const char*, double> cases[] = {
        {"zoom", "zoom.us", 0.80 + 0.15 * 4 / 6},
        {"slak", "Slack", 0.78},
        {"code", "Visual Studio Code", 0.80 + 0.15 * 4 / 16},
        {"xcode", "Xcode.app", 1.0},
        {"", "Safari", 0},
        {"Safari", "safari.app", 1.0},
        {"vis", "Visual Studio Code", 0.75 + 0.15 * 3 / 16},
        {"studiocode", "visualstudiocode", 0.70 + 0.10 * 10 / 16},
        {"zzz", "Zoom", 0},
    };
    for (const auto& [q, c, s] : cases) EXPECT_NEAR(Fuzzy::score(q, c), s, 1e-12) << q << " / " << c;
    // Not symmetric: the longer name as the query gets the full ratio.
    EXPECT_NEAR(Fuzzy::score("zoom.us", "zoom"), 0.90, 1e-12);
}

}  // namespace
}  // namespace kelvo::intent
