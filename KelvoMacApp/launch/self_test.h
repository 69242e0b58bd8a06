#pragma once
// The launch self-test ("-KelvoSelfTest"): the three KelvoKit resource
// bundles are in the app folder's Contents/Resources, the photo categories
// have titles, and the best-shot picker gives a pick with a reason. Reads
// only the app folder and calls KelvoKit; touches neither the engine nor
// the model.

#include <string>
#include <vector>

namespace kelvo::app {

// Every failure text, in the order found.
std::vector<std::string> selfTestFailures(const std::string& resourcesDir);

struct SelfTestOutcome {
    int status;        // 0 passed, 1 failed
    bool toStandardError;
    std::string line;  // with its line feed
};
SelfTestOutcome selfTestOutcome(const std::vector<std::string>& failures);

// Two seconds from now, on the main thread: runs the checks, writes the
// line, flushes and ends the process at once (threads still scanning can't
// crash an orderly exit).
void scheduleSelfTestAndExit(std::string resourcesDir);

}  // namespace kelvo::app
