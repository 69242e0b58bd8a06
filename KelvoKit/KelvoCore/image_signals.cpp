/*
 * Carries one photo's measurements to the coded form and back under the same seven keys. The two
 * optional scores get a key only when they are present, and are read through optionalNumber, which
 * can yield none. The version is read as stored and not compared with currentVersion, so decoding
 * succeeds for signals of an older version too.
 */
#include "KelvoKit/KelvoCore/image_signals.h"

#include "KelvoKit/KelvoCore/coded_reader.h"

namespace kelvo::kit {

namespace {

std::optional<float> asFloat(std::optional<double> value) {
    // An absent score stays absent instead of turning into 0, which would pass for a measured
    // value.
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

}  // namespace

ImageSignals::ImageSignals(std::string assetID, std::vector<float> featurePrint, std::optional<float> aesthetics,
                           bool isUtility, std::optional<float> faceQuality, double sharpness,
                           std::int64_t version)
    : assetID(std::move(assetID)),
      featurePrint(std::move(featurePrint)),
      aesthetics(aesthetics),
      isUtility(isUtility),
      faceQuality(faceQuality),
      sharpness(sharpness),
      version(version) {}

CodedForm encode(const ImageSignals& s) {
    CodedForm form = CodedForm::object();
    form["assetID"] = s.assetID;
    form["featurePrint"] = s.featurePrint;
    if (s.aesthetics) form["aesthetics"] = *s.aesthetics;
    form["isUtility"] = s.isUtility;
    if (s.faceQuality) form["faceQuality"] = *s.faceQuality;
    form["sharpness"] = s.sharpness;
    form["version"] = s.version;
    return form;
}

template <>
std::expected<ImageSignals, CodingError> decode<ImageSignals>(const CodedForm& form) {
    return readCoded([&] {
        const CodedReader in(form, "");
        return ImageSignals(in.text("assetID"), in.floats("featurePrint"), asFloat(in.optionalNumber("aesthetics")),
                            in.boolean("isUtility"), asFloat(in.optionalNumber("faceQuality")),
                            in.number("sharpness"), in.integer("version"));
    });
}

}  // namespace kelvo::kit
