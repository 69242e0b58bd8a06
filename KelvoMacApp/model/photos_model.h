#pragma once
// The photos cleanup's store: the Photos permission, the last index of the
// person's library, the smart clean report, the selection of photos to
// delete and the photos views' shared focus and preview. It belongs to the
// main thread; the index, the album walk and every wait on the photo store
// run on the app model's pool, the analyses there too (four at once, in one
// oneTBB arena of their own), and their results are taken back here one at a
// time. The photo store is best effort: its failures are
// ignored, and only a failed deletion leaves a text (errorMessage).
//
// Getters record the read for the current Observer; verbs change the state.
// report, lastDeleted and proposal tell their readers on every assignment.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "KelvoKit/KelvoAnalysis/smart_clean_report.h"
#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoPhotos/photo_library.h"
#include "KelvoMacApp/foundation/observation_registrar.h"
#include "KelvoMacApp/foundation/tracked.h"
#include "KelvoMacApp/model/photo_analysis_arena.h"
#include "KelvoMacApp/model/photos_environment.h"
#include "KelvoMacApp/model/scan_state.h"
#include "KelvoMacApp/model/store_outcome.h"
#include "platform/vision/opencv_image_requests.h"

namespace kelvo::app {

class AppModel;

class PhotosModel {
public:
    enum class Access { notDetermined, denied, granted };

    // An agent's proposal awaiting the person.
    struct Proposal {
        std::string client;
        std::optional<std::string> reason;
        bool operator==(const Proposal&) const = default;
    };
    // The last completed deletion.
    struct LastDeleted {
        std::int64_t count = 0;
        std::int64_t bytes = 0;
        // Its History batch, which Undo puts back; none when it was not journalled.
        std::optional<std::string> batchId = std::nullopt;
        bool operator==(const LastDeleted&) const = default;
    };

    using Records = std::unordered_map<std::string, kit::AssetRecord>;
    using Selection = std::set<std::string>;

    // The settings address of the Photos privacy pane; the desktop starts
    // nothing for it.
    static constexpr const char* kPrivacySettingsAddress =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Photos";
    static constexpr std::size_t kAnalysesAtOnce = 4;
    static constexpr std::size_t kSignalsBatch = 200;
    static constexpr std::int64_t kProgressEvery = 25;

    // Opens the store at dataDir/photos.sqlite (none: works without one) and
    // reads the permission. Never fails.
    PhotosModel(AppModel& model, ObservationRegistrar& registrar, const std::optional<std::string>& dataDir,
                PhotosEnvironment environment);
    ~PhotosModel();
    PhotosModel(const PhotosModel&) = delete;
    PhotosModel& operator=(const PhotosModel&) = delete;

    Access access() const { return access_.get(); }
    const ScanState& state() const { return state_.get(); }
    const Records& records() const { return records_.get(); }
    const std::optional<kit::SmartCleanReport>& report() const { return report_.get(); }
    std::int64_t analyzed() const { return analyzed_.get(); }
    std::int64_t notOnThisMac() const { return notOnThisMac_.get(); }
    kit::SmartCategory category() const { return category_.get(); }
    const Selection& selection() const { return selection_.get(); }
    bool isMarked(const std::string& id) const { return selection_.get().contains(id); }
    const std::optional<std::string>& focused() const { return focused_.get(); }
    const std::optional<std::string>& preview() const { return preview_.get(); }
    const std::optional<LastDeleted>& lastDeleted() const { return lastDeleted_.get(); }
    const std::optional<std::string>& errorMessage() const { return errorMessage_.get(); }
    const std::optional<Proposal>& proposal() const { return proposal_.get(); }

    // The photos of a category in display order: every member of every group
    // (best shots included), group after group, or the category's list.
    std::vector<std::string> ids(kit::SmartCategory category) const;
    // Sum of the records' file sizes; an id without a record adds 0.
    std::int64_t bytes(const Selection& ids) const;
    std::int64_t bytes(const std::vector<std::string>& ids) const;
    std::int64_t totalPhotos() const;
    std::int64_t totalVideos() const;
    // Whether a photo may be marked now: never while Live Photos are shown,
    // which are turned into stills, not deleted.
    bool marksAllowed() const { return category_.get() != kit::SmartCategory::livePhotos; }

    // Reads the permission again.
    void refreshAccess();
    // Asks the library for access (off the main thread), reads the
    // permission again and scans when it is granted.
    QCoro::Task<> requestAccess();
    // Indexes, analyses and groups the library. Returns at once without
    // access, during a scan or without a store.
    QCoro::Task<> scan();

    // Marks or unmarks one photo (nothing while marks are not allowed).
    void toggle(const std::string& id);
    // Unmarks all when all are marked (an empty list too), else marks all.
    void selectAll(const std::vector<std::string>& ids);
    // Empties the selection and drops an agent's proposal.
    void clearSelection();
    void setCategory(kit::SmartCategory category) { category_.set(category); }
    void setFocused(std::optional<std::string> id) { focused_.set(std::move(id)); }
    void setPreview(std::optional<std::string> id) { preview_.set(std::move(id)); }
    void dismissLastDeleted();
    // An agent's selection: marks exactly `ids`, shows `category`.
    void propose(Selection ids, kit::SmartCategory category, Proposal proposal);

    // Keeps every photo of a group: decisions stored, the group leaves the report.
    QCoro::Task<> keepAll(kit::SmartGroup group);
    // Moves the selection to Recently Deleted (the library asks the person),
    // with a receipt of what the library still held: moved holds those ids.
    // Unchanged for an empty selection, declined when the person cancels,
    // failed (the error also in errorMessage) when the library refuses. A
    // second call waits for the first to end.
    QCoro::Task<StoreOutcome> deleteSelection();
    // Undo of the last deletion: its History batch put back through the plan
    // road (PlanRunner::restore) and the receipt dismissed. Unchanged when it
    // has no batch.
    QCoro::Task<StoreOutcome> undoLastDeletion();
    // Brings the photos of a History batch from "photos" back from Recently
    // Deleted through the library, then indexes the library again when it
    // was scanned. Fails without a journal.
    QCoro::Task<std::expected<client::RestoreResult, std::string>> putBack(std::string batchId);

    // The signals of one photo on its analysis rendition; none when it has none.
    static std::optional<kit::ImageSignals> analyze(platform::PhotoPlatform& library, const platform::ImageRequests& requests,
                                                    const std::string& id);

private:
    QCoro::Task<StoreOutcome> deleteNow();
    // The deletion's History batch (none without a journal or when it could
    // not be written); the runner's history is read again first.
    QCoro::Task<std::optional<std::string>> journalDeletion(std::vector<std::string> ids);
    void applyDeletion(const std::vector<std::string>& ids);
    void finishDeletion();

    AppModel& model_;
    std::unique_ptr<platform::PhotoPlatform> ownLibrary_;  // when none was given
    platform::PhotoPlatform& platform_;
    kit::PhotoLibrary library_;
    std::optional<platform::Authorization> forcedStatus_;
    platform::OpenCvImageRequests imageRequests_;
    PhotoAnalysis analyze_;
    PhotoDeletionJournal* journal_;
    // Where the scan's analyses run their oneTBB measures.
    PhotoAnalysisArena analysisArena_{kAnalysesAtOnce};
    std::unique_ptr<PhotoStoreCalls> store_;

    Tracked<Access> access_;
    Tracked<ScanState> state_;
    Tracked<Records> records_;
    Tracked<std::optional<kit::SmartCleanReport>> report_;
    Tracked<std::int64_t> analyzed_;
    Tracked<std::int64_t> notOnThisMac_;
    Tracked<kit::SmartCategory> category_;
    Tracked<Selection> selection_;
    Tracked<std::optional<std::string>> focused_;
    Tracked<std::optional<std::string>> preview_;
    Tracked<std::optional<LastDeleted>> lastDeleted_;
    Tracked<std::optional<std::string>> errorMessage_;
    Tracked<std::optional<Proposal>> proposal_;

    // Deletions queue: the one running, then each waiting caller in turn.
    bool deleting_ = false;
    struct Waiter;
    std::deque<std::shared_ptr<Waiter>> waiting_;
};

}  // namespace kelvo::app
