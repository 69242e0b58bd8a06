#pragma once
// BestShotPicker: the photo of a group to keep, and why. A favourite always
// wins; otherwise each photo scores 0.4 composition (aesthetics), 0.35
// sharpness (against the group's sharpest), 0.2 faces and 0.05 resolution
// (against the group's largest), and the reason names the measure in which
// the winner leads the runner-up most. Pure; any thread may call it.

#include <optional>
#include <string>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"
#include "KelvoKit/KelvoCore/image_signals.h"

namespace kelvo::kit {

class KELVOKIT_API BestShotPicker {
public:
    struct Candidate {
        AssetRecord record;
        std::optional<ImageSignals> signals;  // none: not analysed
    };

    class Pick {
    public:
        std::string bestID;
        std::string reason;  // localised

        friend bool operator==(const Pick&, const Pick&) = default;

    private:
        friend class BestShotPicker;
        Pick(std::string bestID, std::string reason) : bestID(std::move(bestID)), reason(std::move(reason)) {}
    };

    // None for no candidates. Earlier candidates win ties; the report
    // passes a group's members oldest first.
    std::optional<Pick> pick(const std::vector<Candidate>& candidates) const;
};

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::BestShotPicker::Pick> {
    std::size_t operator()(const kelvo::kit::BestShotPicker::Pick& p) const noexcept {
        return kelvo::kit::hashFields(p.bestID, p.reason);
    }
};
