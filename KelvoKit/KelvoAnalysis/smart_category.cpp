/*
 * Turns a category into its id or its localised texts, and an id back into a category. Ids come
 * from the header's names table, while titles and explanations are looked up in the resource
 * bundle by the English strings in kTexts.
 */
#include "KelvoKit/KelvoAnalysis/smart_category.h"

#include "KelvoKit/KelvoAnalysis/kelvo_resources.h"

namespace kelvo::kit::smart_category {

namespace {

// Both strings are lookup keys, so a reworded one no longer finds its old translation.
struct Texts {
    const char* title;
    const char* explanation;
};

// In the order of allCases.
constexpr std::array<Texts, 6> kTexts{{
    {"Similar shots", "Bursts and near-identical shots. We keep the best one and suggest the rest."},
    {"Duplicates", "Exact copies of the same photo."},
    {"Screenshots and documents", "Screenshots, receipts and documents you may no longer need."},
    {"Blurry photos", "Photos that came out blurry."},
    {"Large videos", "Videos over 100 MB, biggest first."},
    {"Live Photos", "Turn Live Photos into stills and keep the photo, without the 2-second video."},
}};

// The enum value is the row number, so rows and cases must keep the same order: blurry has value 3
// and reads the fourth row.
const Texts& textsOf(SmartCategory category) { return kTexts[static_cast<std::size_t>(category)]; }

}  // namespace

std::string_view id(SmartCategory category) { return enumName(names, category); }

std::optional<SmartCategory> fromRawValue(std::string_view text) { return enumFromName(names, text); }

std::string title(SmartCategory category) {
    return analysis::kelvoResources().localizedString(textsOf(category).title);
}

std::string explanation(SmartCategory category) {
    return analysis::kelvoResources().localizedString(textsOf(category).explanation);
}

}  // namespace kelvo::kit::smart_category
