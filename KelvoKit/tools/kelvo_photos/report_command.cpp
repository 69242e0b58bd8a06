// report: the smart clean report from the stored index, signals and
// decisions and the photos in the person's own albums, with the app's
// settings. Prints {"totalPhotos","analyzedPhotos","totalReclaimable",
// "categories":[...]} with the categories in their fixed order; similar and
// duplicates list their groups, the others their ids. Live Photos are only
// listed: their one action is turning them into stills, never a deletion.

#include <ostream>

#include "KelvoKit/KelvoAnalysis/smart_clean_builder.h"
#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"

namespace kelvo::photos_tool {

namespace {

// The thresholds are written out here and not read from the app, so a change to the app's settings
// has to be repeated by hand.
const kit::SmartCleanBuilder kAppBuilder{kit::SimilarityClusterer{0.45f, 0.08f, 180}, 100'000'000, 2'500'000};

// Starting from array() makes an empty list print as [] and not null. Each inner pair begins with
// a string, which is why nlohmann turns the braces into an object.
nlohmann::ordered_json groupsJson(const std::vector<kit::SmartGroup>& groups) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& g : groups)
        out.push_back({{"id", g.id},
                       {"members", g.members},
                       {"bestID", g.bestID},
                       {"reason", g.reason},
                       {"suggested", g.suggested},
                       {"reclaimableBytes", g.reclaimableBytes}});
    return out;
}

// Returns a reference into report, so report must outlive its use. The default branch also catches
// similar and duplicates, which have groups and not ids; the caller has to deal with those two
// first.
const std::vector<std::string>& idsOf(const kit::SmartCleanReport& report, kit::SmartCategory category) {
    switch (category) {
        case kit::SmartCategory::screenshots: return report.screenshots;
        case kit::SmartCategory::blurry: return report.blurry;
        case kit::SmartCategory::largeVideos: return report.largeVideos;
        default: return report.livePhotos;
    }
}

}  // namespace

// Joins two sources: the store holds assets, signals and decisions as last saved, while album
// membership is read from the library during this run. Photos added since the last index are
// therefore absent from the assets examined. The JSON is written only after everything has been
// gathered, so an earlier failure leaves standard output empty.
int report_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"library"}, {});
    if (!args) return fail(invocation, kUsage, args.error());
    if (!args->positional.empty()) return fail(invocation, kUsage, "report takes no arguments");
    auto library = open_library(args->value("library"), invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    auto store = open_store();
    if (!store) return fail(invocation, kFailure, store.error());

    auto assets = (*store)->allAssets().get();
    // Each query runs only if the one before it succeeded, and otherwise passes its error along.
    // If allSignals fails, decisions() is not called and decisions holds that same error. Testing
    // decisions alone thus covers all three, and assets and signals can be dereferenced below.
    auto signals = assets ? (*store)->allSignals().get() : std::unexpected(assets.error());
    auto decisions = signals ? (*store)->decisions().get() : std::unexpected(signals.error());
    if (!decisions) return fail(invocation, kFailure, "photo store: " + decisions.error().description());
    const auto protectedIDs = kit::PhotoLibrary(**library).idsInUserAlbums();

    const auto report = kAppBuilder.build(*assets, *signals, protectedIDs, *decisions);
    auto categories = nlohmann::ordered_json::array();
    for (auto category : kit::smart_category::allCases) {
        nlohmann::ordered_json entry = {{"id", kit::smart_category::id(category)},
                                        {"title", kit::smart_category::title(category)},
                                        {"explanation", kit::smart_category::explanation(category)},
                                        {"count", report.count(category)},
                                        {"bytes", report.bytes.at(category)}};
        // Similar and duplicates get "groups" and must be picked out before idsOf, whose default
        // would give them the Live Photos list.
        if (category == kit::SmartCategory::similar) entry["groups"] = groupsJson(report.similar);
        else if (category == kit::SmartCategory::duplicates) entry["groups"] = groupsJson(report.duplicates);
        else entry["ids"] = idsOf(report, category);
        categories.push_back(std::move(entry));
    }
    invocation.out << json_line(nlohmann::ordered_json{{"totalPhotos", report.totalPhotos},
                                             {"analyzedPhotos", report.analyzedPhotos},
                                             {"totalReclaimable", report.totalReclaimable()},
                                             {"categories", std::move(categories)}})
                   << "\n";
    // The stream stops being good once a write has failed, so truncated output noticed here does
    // not count as done.
    return invocation.out.good() ? kDone : fail(invocation, kFailure, "cannot write the output");
}

}  // namespace kelvo::photos_tool
