/*
 * Checks that the built app has its resource bundles and that KelvoKit gives usable texts, then
 * ends the process with the result. The timer callback passes the failure list from
 * selfTestFailures through selfTestOutcome, which turns it into one line, a stream and an exit
 * status. An empty list is what counts as a pass, so a new check only has to append its text.
 */
#include "KelvoMacApp/launch/self_test.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "KelvoKit/KelvoAnalysis/best_shot_picker.h"
#include "KelvoKit/KelvoAnalysis/smart_category.h"

namespace kelvo::app {

namespace {
kit::AssetRecord photo(std::string id, std::int64_t side, std::int64_t bytes, kit::Date now) {
    return kit::AssetRecord(std::move(id), kit::MediaKind::photo, now, side, side, 0, bytes, true, false, false,
                            false, std::nullopt);
}
}  // namespace

std::vector<std::string> selfTestFailures(const std::string& resourcesDir) {
    std::vector<std::string> failures;
    for (const char* name : {"KelvoKit_KelvoCore", "KelvoKit_KelvoAnalysis", "KelvoKit_KelvoPhotos"})
        if (!std::filesystem::exists(std::filesystem::path(resourcesDir) / (std::string(name) + ".bundle")))
            failures.push_back(std::string(name) + ".bundle missing from Resources");

    for (kit::SmartCategory category : kit::smart_category::allCases)
        if (kit::smart_category::title(category).empty()) {
            // One untitled category is enough; stopping here keeps the same text from being
            // repeated.
            failures.push_back("empty category title");
            break;
        }

    auto seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    kit::Date now{seconds};
    // Both records share one date and differ only in id, side and bytes. The check accepts either
    // photo as the winner and asks only for a reason.
    auto pick = kit::BestShotPicker().pick({{photo("a", 100, 10, now), std::nullopt}, {photo("b", 200, 20, now), std::nullopt}});
    if (!pick || pick->reason.empty()) failures.push_back("best shot reason missing");
    return failures;
}

SelfTestOutcome selfTestOutcome(const std::vector<std::string>& failures) {
    if (failures.empty()) return {.status = 0, .toStandardError = false, .line = "\u2713 Self-test passed\n"};
    std::string line = "\u2717 Self-test: ";
    // The separator goes before each text but the first: "a" and "b" give "a; b".
    for (std::size_t index = 0; index < failures.size(); ++index) line += (index ? "; " : "") + failures[index];
    return {.status = 1, .toStandardError = true, .line = line + "\n"};
}

void scheduleSelfTestAndExit(std::string resourcesDir) {
    // The folder is captured by value because the callback runs after this function has returned;
    // it needs a running event loop.
    QTimer::singleShot(std::chrono::milliseconds(2000), [resourcesDir] {
        SelfTestOutcome outcome = selfTestOutcome(selfTestFailures(resourcesDir));
        std::FILE* stream = outcome.toStandardError ? stderr : stdout;
        std::fputs(outcome.line.c_str(), stream);
        // _exit skips the flushing of stdio buffers, so a line sent to a pipe or file could be
        // lost without these calls.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(outcome.status);
    });
}

}  // namespace kelvo::app
