/*
 * Gives a deck kind its title, its JSON form and its hash, all driven by which alternative the
 * variant holds. The alternative's index also picks the coding key, the fixed title and the branch
 * taken in decoding, so the order of the variant, kCodingKeys and both switches must change
 * together. Month and album carry data and get their own handling in each function; the other
 * kinds are told apart by index alone.
 */
#include "KelvoKit/KelvoCore/deck_kind.h"

#include <unicode/locid.h>

#include <array>

#include "KelvoKit/KelvoCore/kelvo_resources.h"
#include "KelvoKit/KelvoCore/month_key_reading.h"
#include "engine/base/hash_mix.h"

namespace kelvo::kit {

namespace {

// Coding keys, by case index.
constexpr std::array<const char*, 8> kCodingKeys{"month",       "onThisDay", "largest", "videos",
                                                 "screenshots", "random",    "album",   "unsure"};

// Joins several lambdas into one visitor. For a Month or an Album the lambda naming that type wins
// over the generic one, as a non-template is preferred when both match equally well.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Indices 0 and 6 have no entry because months and albums build their titles from their own data
// in title().
const char* fixedTitle(std::size_t index) {
    switch (index) {
        case 1: return "On This Day";
        case 2: return "Largest first";
        case 3: return "Videos";
        case 4: return "Screenshots";
        case 5: return "Random 20";
        case 7: return "Unsure";
        default: return "";
    }
}

}  // namespace

std::string DeckKind::title() const {
    return std::visit(Overloaded{
                          [](const Month& m) { return m.key.title(icu::Locale::getDefault().getName()); },
                          [](const Album& a) { return a.title; },
                          [this](const auto&) {
                              // The English title serves as the lookup key for the localized
                              // string, so rewording it here also changes the key.
                              return core::kelvoResources().localizedString(fixedTitle(value_.index()));
                          },
                      },
                      value_);
}

// Gives one outer key that holds the payload: the random deck becomes {"random":{}}, an album
// {"album":{"id":...,"title":...}}.
CodedForm encode(const DeckKind& kind) {
    CodedForm payload = CodedForm::object();
    if (const auto* month = std::get_if<DeckKind::Month>(&kind.value())) payload["_0"] = encode(month->key);
    if (const auto* album = std::get_if<DeckKind::Album>(&kind.value())) {
        payload["id"] = album->id;
        payload["title"] = album->title;
    }
    CodedForm form = CodedForm::object();
    form[kCodingKeys[kind.value().index()]] = std::move(payload);
    return form;
}

template <>
std::expected<DeckKind, CodingError> decode<DeckKind>(const CodedForm& form) {
    return readCoded([&] {
        const CodedReader in(form, "");
        std::size_t found = 0;
        std::size_t index = 0;
        // Goes through all the known keys instead of stopping at the first, so that a form naming
        // two kinds is refused. Unknown keys are not counted and do no harm.
        for (std::size_t i = 0; i < kCodingKeys.size(); ++i) {
            if (in.contains(kCodingKeys[i])) {
                ++found;
                index = i;
            }
        }
        if (found != 1) throw CodingFailure{{in.path(), "Invalid number of keys found, expected one."}};
        // A known key set to null passes the count but fails here, since the payload must be an
        // object, even an empty one.
        const CodedReader payload = in.nested(kCodingKeys[index]);
        switch (index) {
            case 0: return DeckKind::month(readMonthKey(payload.nested("_0")));
            case 1: return DeckKind::onThisDay();
            case 2: return DeckKind::largest();
            case 3: return DeckKind::videos();
            case 4: return DeckKind::screenshots();
            case 5: return DeckKind::random();
            case 6: return DeckKind::album(payload.text("id"), payload.text("title"));
            // Only index 7 is left for this branch, as `index` comes from the loop over the eight
            // keys.
            default: return DeckKind::unsure();
        }
    });
}

std::size_t hashValue(const DeckKind& kind) {
    // Starting from the index gives kinds without data different seeds.
    std::size_t seed = kind.value().index();
    if (const auto* month = std::get_if<DeckKind::Month>(&kind.value())) {
        hash_mix(seed, std::hash<MonthKey>{}(month->key));
    }
    if (const auto* album = std::get_if<DeckKind::Album>(&kind.value())) {
        hash_mix(seed, hashFields(album->id, album->title));
    }
    return seed;
}

}  // namespace kelvo::kit
