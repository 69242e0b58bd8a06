/*
 * Works out which remedies to offer for the provider in use, from its kind, its problem text and
 * two lookups passed in; the remedies are independent, so several can be set at once.
 */
#include "KelvoMacApp/sidekick/notice_actions.h"

namespace kelvo::app {

NoticeActions noticeActions(SidekickProvider inUse, const std::string& problem,
                            const std::function<bool(std::string_view program)>& installed,
                            const std::function<std::optional<std::string>(SidekickProvider)>& problemFor) {
    NoticeActions actions;
    bool agentTool = inUse == SidekickProvider::claude || inUse == SidekickProvider::codex ||
                     inUse == SidekickProvider::gemini || inUse == SidekickProvider::antigravity ||
                     inUse == SidekickProvider::opencode;
    // Both optionals are tested before being read, and the lookup for the program runs last.
    if (agentTool && inUse.installURL() && inUse.programName() && !installed(*inUse.programName()))
        actions.getAddress = std::string(*inUse.installURL());
    const bool onDevice = inUse == SidekickProvider::apple;
    // Matched by wording: rewording the readiness text would silently drop this offer.
    actions.openDesktopSettings = onDevice && problem.starts_with("Turn on the on-device model");
    // With no on-device model on this system, choosing another provider is the way on.
    actions.openAppSettings = inUse == SidekickProvider::custom ||
                              (onDevice && problem.find("isn't available on this system") != std::string::npos);
    // The order of allCases decides: the first provider to pass wins, and later ones aren't asked
    // about.
    for (SidekickProvider other : SidekickProvider::allCases()) {
        if (other == inUse || other == SidekickProvider::custom || !other.tested()) continue;
        if (problemFor(other)) continue;
        actions.use = other;
        break;
    }
    return actions;
}

}  // namespace kelvo::app
