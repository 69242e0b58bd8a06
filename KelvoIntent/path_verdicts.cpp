#include "KelvoIntent/path_verdicts.h"

#include "KelvoIntent/intent_guard.h"

namespace kelvo::intent {

bool PathVerdicts::refused(std::string_view path) {
    {
        const std::lock_guard lock(mutex_);
        if (auto found = verdicts_.find(path); found != verdicts_.end()) return found->second;
    }
    // Judged outside the lock: the guard may be slow, and two threads that
    // judge the same path reach the same verdict.
    const bool verdict = IntentGuard::protectedReason(path, home_).has_value() || (refusal_ && refusal_(path));
    const std::lock_guard lock(mutex_);
    verdicts_.emplace(std::string(path), verdict);
    return verdict;
}

}  // namespace kelvo::intent
