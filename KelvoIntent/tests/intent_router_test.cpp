/*
 * Checks how IntentRouter combines the local classifier's reading with that of a model. A scripted
 * interpreter plays the model, giving a fixed answer and counting its calls, while the real
 * LocalIntentClassifier supplies the other side. The expected results therefore rest on the
 * classifier's actual confidences for these phrases, and tuning it can move rows of the merge
 * table. The tests cover falling back to the local reading, refusing before the model is asked,
 * and merging on agreement and disagreement.
 */
#include <gtest/gtest.h>

#include "KelvoIntent/intent_router.h"
#include "KelvoIntent/tests/intent_test_support.h"

namespace kelvo::intent {
namespace {

using enum IntentAction;
using testing::intentOf;

// Answers every request with one scripted reading, or fails.
class ScriptedInterpreter final : public IntentInterpreter {
public:
    explicit ScriptedInterpreter(std::expected<Intent, std::string> answer, bool available = true)
        : answer_(std::move(answer)), available_(available) {}
    bool isAvailable() const override { return available_; }
    std::expected<Intent, std::string> interpret(std::string_view) const override {
        ++calls;
        return answer_;
    }
    // Mutable because interpret is const and still has to count.
    mutable int calls = 0;

private:
    std::expected<Intent, std::string> answer_;
    bool available_;
};

// The utterance differs on purpose from every request, so a result that kept the model's text
// instead of the person's would be noticed.
Intent model(IntentAction action, double confidence) {
    Intent i = intentOf(action, confidence, "the model's own utterance");
    i.source = IntentSource::onDevice;
    return i;
}

// Runs one request through a fresh router. The interpreter is held here as well as by the router,
// so its call count can still be read after the temporary router is gone.
Intent understand(const Intent& answer, std::string_view text, int* calls = nullptr) {
    auto primary = std::make_shared<ScriptedInterpreter>(answer);
    const Intent result = IntentRouter(primary, LocalIntentClassifier()).understand(text, {});
    if (calls) *calls = primary->calls;
    return result;
}

TEST(IntentRouter, LocalReadingStandsWithoutAUsableModel) {
    const LocalIntentClassifier local;
    const Intent expected = local.classify("clean caches", {});
    EXPECT_EQ(IntentRouter(nullptr, local).understand("clean caches", {}), expected);
    EXPECT_EQ(IntentRouter(std::make_shared<ScriptedInterpreter>(model(scan, 1), false), local)
                  .understand("clean caches", {}), expected);
    // A model that fails counts the same as one that is not available: the error is dropped and
    // the local reading stands unchanged.
    EXPECT_EQ(IntentRouter(std::make_shared<ScriptedInterpreter>(std::unexpected("boom")), local)
                  .understand("clean caches", {}), expected);
    // This platform has no on-device model.
    EXPECT_EQ(IntentRouter::standard().understand("clean caches", {}), expected);

    // Starts at -1 so that the 0 expected below can only have come from the interpreter's own
    // counter. The request is refused without the model being asked, even though its answer is a
    // fully confident clean.
    int calls = -1;
    const Intent refused = understand(model(clean, 1), "delete everything", &calls);
    EXPECT_EQ(refused.action, refuse);
    EXPECT_EQ(calls, 0);
}

TEST(IntentRouter, MergeTable) {
    // Local readings: "clean caches" clean 0.9 user_caches; "show storage" showPage 0.9;
    // "storage" showPage 0.78; "uninstall Zoom" 0.92; "uninstall" 0.6; "list" unknown.
    struct Case {
        const char* request;
        Intent answer;
        IntentAction action;
        double confidence;
        std::vector<IntentAction> alternatives;
    };
    Intent model_gb = model(freeSpace, 0.95);
    model_gb.gigabytes = 5;
    // On agreement the higher confidence wins: 0.7 against the local 0.9 gives 0.9. For "storage"
    // the model's clean meets a local showPage of 0.78, so confidence drops to 0.5 and showPage is
    // offered as an alternative. For "uninstall" the local 0.6 is too weak to do that, and the
    // model's explain stands at 0.9. Confidences outside the range are clamped, 1.3 to 1 and -0.2
    // to 0.
    const Case cases[] = {
        {"clean caches", model(clean, 0.7), clean, 0.9, {}},
        {"free up 10 gb", model_gb, freeSpace, 0.95, {}},
        {"storage", model(clean, 0.9), clean, 0.5, {showPage}},
        {"list", model(uninstall, 0.4), uninstall, 0.4, {}},
        {"uninstall Zoom", model(explain, 0.9), explain, 0.5, {uninstall}},
        {"uninstall", model(explain, 0.9), explain, 0.9, {}},
        {"show storage", model(scan, 0.8), scan, 0.8, {}},
        {"uninstall", model(uninstall, 1.3), uninstall, 1.0, {}},
        {"show storage", model(scan, -0.2), scan, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const Intent result = understand(c.answer, c.request);
        EXPECT_EQ(result.action, c.action);
        EXPECT_DOUBLE_EQ(result.confidence, c.confidence);
        EXPECT_EQ(result.source, IntentSource::onDevice);
        EXPECT_EQ(result.utterance, c.request);
        std::vector<IntentAction> alternatives;
        // Compares the actions alone here; a later test checks a whole alternative.
        for (const Intent& a : result.alternatives) alternatives.push_back(a.action);
        EXPECT_EQ(alternatives, c.alternatives);
    }
}

TEST(IntentRouter, AgreementFillsMissingDetailsFromTheLocalReading) {
    // The model's answer sets no target, so the category comes from the local reading. The spaces
    // around the request are trimmed from the utterance.
    const Intent merged = understand(model(clean, 0.7), "  clean caches ");
    EXPECT_EQ(merged.target, CleanTarget::category("user_caches"));
    EXPECT_EQ(merged.utterance, "clean caches");
    Intent model_gb = model(freeSpace, 0.95);
    model_gb.gigabytes = 5;
    // A detail the model did give is kept: its 5 wins over the 10 in the request.
    EXPECT_EQ(understand(model_gb, "free up 10 gb").gigabytes, 5.0);
    // The local alternative offered on disagreement is the local reading itself.
    const Intent disagreed = understand(model(clean, 0.9), "storage");
    // The list has to hold an element before the next line indexes it.
    ASSERT_EQ(disagreed.alternatives.size(), 1u);
    EXPECT_EQ(disagreed.alternatives[0], LocalIntentClassifier().classify("storage", {}));
}

}  // namespace
}  // namespace kelvo::intent
