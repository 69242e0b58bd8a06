#pragma once
// What the analysis measured of one photo.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"

namespace kelvo::kit {

struct KELVOKIT_API ImageSignals {
    // Signals of any other version are read as none, so raising this makes
    // every photo be analysed again.
    static constexpr std::int64_t currentVersion = 2;

    std::string assetID;
    std::vector<float> featurePrint;  // its length depends on how it was made
    std::optional<float> aesthetics;
    bool isUtility;  // false when the aesthetics analysis gave no answer
    std::optional<float> faceQuality;
    double sharpness;  // higher is sharper
    std::int64_t version;

    // Stores every field as given; checks nothing.
    ImageSignals(std::string assetID, std::vector<float> featurePrint, std::optional<float> aesthetics,
                 bool isUtility, std::optional<float> faceQuality, double sharpness, std::int64_t version);

    friend bool operator==(const ImageSignals&, const ImageSignals&) = default;
};

KELVOKIT_API CodedForm encode(const ImageSignals& signals);
template <>
KELVOKIT_API std::expected<ImageSignals, CodingError> decode<ImageSignals>(const CodedForm& form);

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::ImageSignals> {
    std::size_t operator()(const kelvo::kit::ImageSignals& s) const noexcept {
        return kelvo::kit::hashFields(s.assetID, s.featurePrint, s.aesthetics, s.isUtility, s.faceQuality,
                                      s.sharpness, s.version);
    }
};
