/*
 * Sets up the photos model and holds its synchronous part: permission, lists and sums, and marks.
 * The constructor fills in a default for a library, analysis or store opener left out, so the rest
 * of the model needn't ask which it was given. Sums and lists are worked out from the records and
 * the report on each call, so they have no cached totals to keep in step. Marking reads the
 * current category first, as one category allows no marks.
 */
#include "KelvoMacApp/model/photos_model.h"

#include <filesystem>
#include <system_error>

#include "KelvoKit/KelvoAnalysis/analysis_rendition.h"
#include "KelvoKit/KelvoAnalysis/image_analyzer.h"
#include "KelvoKit/KelvoCore/calendar.h"
#include "KelvoMacApp/model/app_model.h"
#include "platform/photos/unavailable_photo_platform.h"

namespace kelvo::app {

namespace {
// A failed open gives null, which the model treats as having no store.
std::unique_ptr<PhotoStoreCalls> openLibraryStore(const std::string& path) {
    auto opened = kit::LibraryStore::open(path, kit::Calendar::current());
    if (!opened) return nullptr;
    return std::make_unique<LibraryStoreCalls>(std::move(*opened));
}

// Null when a library was given, so the constructor's own library exists exactly when `platform_`
// has to refer to it.
std::unique_ptr<platform::PhotoPlatform> emptyLibrary(platform::PhotoPlatform* given) {
    if (given) return nullptr;
    return std::make_unique<platform::UnavailablePhotoPlatform>(
        platform::PhotoPlatformError{platform::kCocoaErrorDomain, 4, "No photo library is open."});
}

// Limited access counts as granted: the model works with the photos it may see. A status that is
// neither granted nor undecided becomes denied.
PhotosModel::Access accessFor(platform::Authorization status) {
    using platform::Authorization;
    if (status == Authorization::authorized || status == Authorization::limited) return PhotosModel::Access::granted;
    if (status == Authorization::notDetermined) return PhotosModel::Access::notDetermined;
    return PhotosModel::Access::denied;
}
}  // namespace

// Initialisation order matters: `ownLibrary_` must exist before `platform_` binds to it, and
// `library_` is built on `platform_`. Keep the members declared in that order.
PhotosModel::PhotosModel(AppModel& model, ObservationRegistrar& registrar, const std::optional<std::string>& dataDir,
                         PhotosEnvironment environment)
    : model_(model),
      ownLibrary_(emptyLibrary(environment.library)),
      platform_(environment.library ? *environment.library : *ownLibrary_),
      library_(platform_),
      forcedStatus_(environment.forcedStatus),
      analyze_(std::move(environment.analyze)),
      journal_(environment.journal),
      access_(registrar, "photos.access", Access::notDetermined),
      state_(registrar, "photos.state", ScanState::idle()),
      records_(registrar, "photos.records"),
      report_(registrar, "photos.report"),
      analyzed_(registrar, "photos.analyzed", 0),
      notOnThisMac_(registrar, "photos.notOnThisMac", 0),
      category_(registrar, "photos.category", kit::SmartCategory::duplicates),
      selection_(registrar, "photos.selection"),
      focused_(registrar, "photos.focused"),
      preview_(registrar, "photos.preview"),
      lastDeleted_(registrar, "photos.lastDeleted"),
      errorMessage_(registrar, "photos.errorMessage"),
      proposal_(registrar, "photos.proposal") {
    if (!analyze_) {
        // Captures pointers to the library and the image requests, not the model, so a pool thread
        // reads none of the main thread's state. Both must outlive a running analysis.
        analyze_ = [library = &platform_, requests = &imageRequests_](const std::string& id) {
            return analyze(*library, *requests, id);
        };
    }
    // Without a data directory `store_` stays null. An error creating the folder is ignored here
    // because opening the store then reports it by giving null.
    if (dataDir) {
        std::error_code ignored;
        std::filesystem::create_directories(*dataDir, ignored);
        const auto path = (std::filesystem::path(*dataDir) / "photos.sqlite").string();
        store_ = environment.openStore ? environment.openStore(path) : openLibraryStore(path);
    }
    refreshAccess();
}

// No rendition and a thrown standard exception both end as none, so one bad picture doesn't end a
// scan.
std::optional<kit::ImageSignals> PhotosModel::analyze(platform::PhotoPlatform& library,
                                                     const platform::ImageRequests& requests, const std::string& id) {
    try {
        auto picture = kit::analysis_rendition(library, id);
        if (!picture) return std::nullopt;
        return kit::ImageAnalyzer(requests).analyze(*picture, id);
    } catch (const std::exception&) {
        return std::nullopt;  // no signals: counted as not on this computer, tried again next scan
    }
}

// A forced status wins over the platform's: forced denied reads as denied even if the library
// would grant access.
void PhotosModel::refreshAccess() {
    access_.set(accessFor(forcedStatus_ ? *forcedStatus_ : kit::PhotoLibrary::authorizationStatus(platform_)));
}

// Groups {a, b} and {c, d} give a, b, c, d. Nothing is deduplicated, so an id in two groups would
// appear twice.
std::vector<std::string> PhotosModel::ids(kit::SmartCategory category) const {
    const auto& report = report_.get();
    if (!report) return {};
    const auto members = [](const std::vector<kit::SmartGroup>& groups) {
        std::vector<std::string> all;
        for (const auto& group : groups) all.insert(all.end(), group.members.begin(), group.members.end());
        return all;
    };
    switch (category) {
        case kit::SmartCategory::similar: return members(report->similar);
        case kit::SmartCategory::duplicates: return members(report->duplicates);
        case kit::SmartCategory::screenshots: return report->screenshots;
        case kit::SmartCategory::blurry: return report->blurry;
        case kit::SmartCategory::largeVideos: return report->largeVideos;
        case kit::SmartCategory::livePhotos: return report->livePhotos;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::int64_t PhotosModel::bytes(const Selection& ids) const {
    return bytes(std::vector<std::string>(ids.begin(), ids.end()));
}

// An id listed twice counts twice: a of 10 bytes, given as [a, a], adds up to 20. The `Selection`
// overload can't do that, as a set holds each id once.
std::int64_t PhotosModel::bytes(const std::vector<std::string>& ids) const {
    const auto& records = records_.get();
    std::int64_t total = 0;
    for (const auto& id : ids)
        if (auto found = records.find(id); found != records.end()) total += found->second.fileSize;
    return total;
}

std::int64_t PhotosModel::totalPhotos() const {
    std::int64_t n = 0;
    // The comparison adds 1 or 0.
    for (const auto& [id, record] : records_.get()) n += record.kind == kit::MediaKind::photo;
    return n;
}

std::int64_t PhotosModel::totalVideos() const {
    std::int64_t n = 0;
    for (const auto& [id, record] : records_.get()) n += record.kind == kit::MediaKind::video;
    return n;
}

void PhotosModel::toggle(const std::string& id) {
    if (!marksAllowed()) return;
    // `erase` returns how many it removed, so 0 means the photo was unmarked and gets inserted.
    selection_.edit([&](Selection& selection) {
        if (!selection.erase(id)) selection.insert(id);
    });
}

// With a marked, [a, b] marks both; the same call again unmarks both. Marks outside `ids` stay as
// they are.
void PhotosModel::selectAll(const std::vector<std::string>& ids) {
    if (!marksAllowed()) return;
    const auto& selection = selection_.peek();
    const bool all = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return selection.contains(id); });
    // Changed in a copy and set once, so readers don't see a half-marked list.
    Selection next = selection;
    for (const auto& id : ids) {
        if (all)
            next.erase(id);
        else
            next.insert(id);
    }
    selection_.set(std::move(next));
}

// The proposal goes with the marks, since it describes a selection that no longer stands.
void PhotosModel::clearSelection() {
    selection_.set({});
    proposal_.edit([](auto& proposal) { proposal.reset(); });
}

// Also gives up the quick Undo, which reads its batch id from this value.
void PhotosModel::dismissLastDeleted() {
    lastDeleted_.edit([](auto& last) { last.reset(); });
}

// Replaces earlier marks instead of adding to them: with a marked, proposing {b, c} leaves b and
// c.
void PhotosModel::propose(Selection ids, kit::SmartCategory category, Proposal proposal) {
    selection_.set(std::move(ids));
    category_.set(category);
    proposal_.edit([&](auto& current) { current = std::move(proposal); });
}

}  // namespace kelvo::app
