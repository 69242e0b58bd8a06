/*
 * Chooses which photo of a group to keep and puts the choice into words. A favourite ends the
 * search at once. Otherwise one pass finds the group's maxima, a second scores each photo against
 * them, and a sort puts the winner first and the runner-up second, whose parts are then compared
 * for the reason.
 */
#include "KelvoKit/KelvoAnalysis/best_shot_picker.h"

#include <algorithm>
#include <array>

#include "KelvoKit/KelvoAnalysis/kelvo_resources.h"

namespace kelvo::kit {

namespace {

// The parts of a score, in the order their leads are compared.
enum Part { composition, sharpness, faces, resolution, kPartCount };

// Indexed by Part, so the two orders must change together.
constexpr std::array<const char*, kPartCount> kLeadReasons = {"Best composed", "Sharpest of the group",
                                                              "Faces are clearest", "Highest resolution"};
// A lead of this much or less is too small to name, and the reason falls back to "Best overall".
constexpr double kClearLead = 0.02;

struct Scored {
    std::string id;
    double total;
    std::array<double, kPartCount> parts;
};

std::string localized(const char* english) { return analysis::kelvoResources().localizedString(english); }

}  // namespace

std::optional<BestShotPicker::Pick> BestShotPicker::pick(const std::vector<Candidate>& candidates) const {
    if (candidates.empty()) return std::nullopt;
    // With several favourites the first in the list wins, and no scores are worked out.
    for (const Candidate& c : candidates)
        if (c.record.isFavorite) return Pick(c.record.id, localized("You marked it as a favourite"));

    double sharpest = 0;
    double largestPixels = 0;
    for (const Candidate& c : candidates) {
        sharpest = std::max(sharpest, c.signals ? c.signals->sharpness : 0.0);
        largestPixels = std::max(largestPixels, static_cast<double>(c.record.pixelWidth * c.record.pixelHeight));
    }
    // The floor of 1 avoids dividing by zero when no photo has a sharpness.
    const double sharpnessScale = std::max(1.0, sharpest);

    std::vector<Scored> scored;
    scored.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        const auto& s = c.signals;
        std::array<double, kPartCount> parts{};
        // Maps -1 to 0, 0 to 0.5 and 1 to 1; a photo without a score gets the middle value, so it
        // is neither helped nor hurt.
        parts[composition] = s && s->aesthetics ? static_cast<double>((*s->aesthetics + 1.0f) * 0.5f) : 0.5;
        parts[sharpness] = (s ? s->sharpness : 0.0) / sharpnessScale;
        parts[faces] = s && s->faceQuality ? static_cast<double>(*s->faceQuality) : 0.0;
        parts[resolution] = static_cast<double>(c.record.pixelWidth * c.record.pixelHeight) / std::max(1.0, largestPixels);
        const double total =
            ((0.35 * parts[sharpness] + 0.4 * parts[composition]) + 0.2 * parts[faces]) + 0.05 * parts[resolution];
        scored.push_back(Scored{c.record.id, total, parts});
    }
    // Stable, so equal totals keep the order of the candidates.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.total > b.total; });

    // Must come before the runner-up is read, which a single photo does not have.
    if (scored.size() == 1) return Pick(scored[0].id, localized("The only photo in the group"));
    const Scored& best = scored[0];
    const Scored& runnerUp = scored[1];
    int leading = composition;
    // Leads are compared unweighted. With composition 0.80 against 0.75 and sharpness 1.0 against
    // 0.7, the leads are 0.05 and 0.3, so sharpness is named. On equal leads the earlier part
    // stays.
    double lead = best.parts[composition] - runnerUp.parts[composition];
    for (int part = composition + 1; part < kPartCount; ++part)
        if (best.parts[part] - runnerUp.parts[part] > lead) {
            lead = best.parts[part] - runnerUp.parts[part];
            leading = part;
        }
    return Pick(best.id, localized(lead > kClearLead ? kLeadReasons[leading] : "Best overall"));
}

}  // namespace kelvo::kit
