// The photos model's scan: index, analyse what has no signals yet, group.

#include <QLocale>
#include <QPromise>
#include <QPointer>
#include <qcoro/qcorofuture.h>

#include <deque>
#include <mutex>

#include "KelvoKit/KelvoAnalysis/smart_clean_builder.h"
#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/photos_model.h"
#include "KelvoMacApp/model/photos_store_wait.h"

namespace kelvo::app {

namespace {
using Signals = std::unordered_map<std::string, kit::ImageSignals>;
using Decisions = std::unordered_map<std::string, kit::DecisionRecord>;
using Analysis = std::optional<kit::ImageSignals>;

// Background work is set up outside coroutine bodies: g++ 12 mishandles
// lambdas with non-trivial captures made inside a coroutine.
QFuture<std::vector<kit::AssetRecord>> indexOffMain(QThreadPool& pool, const kit::PhotoLibrary& library) {
    // The job holds a plain reference, so the library must outlive it. The progress callback is
    // empty because the scan shows one fixed text while it indexes.
    return offMain(pool, [&library] { return library.indexAll([](std::int64_t, std::int64_t) {}); });
}

QFuture<platform::Authorization> requestOffMain(QThreadPool& pool, platform::PhotoPlatform& platform) {
    return offMain(pool, [&platform] { return kit::PhotoLibrary::requestAuthorization(platform); });
}

QFuture<std::unordered_set<std::string>> albumWalkOffMain(QThreadPool& pool, const kit::PhotoLibrary& library) {
    return offMain(pool, [&library] { return library.idsInUserAlbums(); });
}

// Finished analyses, handed to the scan one at a time in the order they
// finish. Workers put; the scan waits for one to be ready, then takes it.
class AnalysisResults {
public:
    // The waiting promise is taken under the lock but finished outside it, so a scan that resumes
    // at once can call take without meeting a mutex that is still held. The exchange leaves null
    // behind, so a promise is finished by one put and not by the next.
    void put(Analysis result) {
        std::shared_ptr<QPromise<void>> wake;
        {
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(result));
            wake = std::exchange(waiting_, nullptr);
        }
        if (wake) wake->finish();
    }
    // Finishes once a result is waiting.
    QFuture<void> ready() {
        // The check and the new promise share one lock. Otherwise a put could land between them,
        // find nobody to wake, and leave the scan waiting beside a finished result.
        std::lock_guard lock(mutex_);
        if (!finished_.empty()) return QtFuture::makeReadyFuture();
        // There is room for one waiter: a second call before the next put would replace the first
        // promise. The scan keeps to this by awaiting each future before it asks again.
        waiting_ = std::make_shared<QPromise<void>>();
        waiting_->start();
        return waiting_->future();
    }
    // Needs a waiting result, since front on an empty deque is undefined. The scan calls this once
    // after each finished ready, and nobody else takes.
    Analysis take() {
        std::lock_guard lock(mutex_);
        Analysis result = std::move(finished_.front());
        finished_.pop_front();
        return result;
    }

private:
    std::mutex mutex_;
    std::deque<Analysis> finished_;
    std::shared_ptr<QPromise<void>> waiting_;
};

// On the app's pool; the result is handed over once the job has left the
// arena, so the next analysis the scan starts finds a slot free. The pool
// waits for its work before the model, and the arena and `analyze` with it,
// goes.
void analyzeOnPool(QThreadPool& pool, PhotoAnalysisArena& arena, const PhotoAnalysis& analyze, std::string id,
                   std::shared_ptr<AnalysisResults> results) {
    // The results are shared, not referenced: a job may finish after the scan has returned early,
    // and it still needs somewhere to put its answer.
    pool.start([&arena, &analyze, id = std::move(id), results] {
        Analysis result;
        arena.run([&] {
            // Whatever analyze throws becomes an empty result, so each job that was started still
            // ends in one put. The scan relies on that to count its running jobs down to zero.
            try {
                result = analyze(id);
            } catch (...) {
                result.reset();  // counted as not on this computer
            }
        });
        results->put(std::move(result));
    });
}

QFuture<kit::SmartCleanReport> buildOffMain(QThreadPool& pool, std::vector<kit::AssetRecord> index, Signals signals,
                                            std::unordered_set<std::string> protectedIDs, Decisions decisions) {
    // The inputs sit behind a shared pointer so that copying the job copies a pointer and not the
    // whole index.
    auto inputs = std::make_shared<std::tuple<std::vector<kit::AssetRecord>, Signals, std::unordered_set<std::string>,
                                              Decisions>>(std::move(index), std::move(signals),
                                                          std::move(protectedIDs), std::move(decisions));
    return offMain(pool, [inputs] {
        const kit::SmartCleanBuilder builder{
            .clusterer = kit::SimilarityClusterer{.similarThreshold = 0.45f, .duplicateThreshold = 0.08f, .timeWindow = 180},
            .largeVideoBytes = 100'000'000,
            .livePhotoSavingBytes = 2'500'000,
        };
        // The signals are moved out of the shared inputs, so this body can do its work only once.
        auto& [index, signals, protectedIDs, decisions] = *inputs;
        return builder.build(index, std::move(signals), protectedIDs, decisions);
    });
}


std::string grouped(std::int64_t n) { return QLocale::system().toString(static_cast<qlonglong>(n)).toStdString(); }

PhotosModel::Records recordsByID(const std::vector<kit::AssetRecord>& index) {
    PhotosModel::Records records;
    // If an id occurs twice in the index, the later record wins.
    for (const auto& record : index) records.insert_or_assign(record.id, record);
    return records;
}

PhotosModel::Selection suggestedInGroups(const kit::SmartCleanReport& report) {
    PhotosModel::Selection suggested;
    // Only the two group categories are preselected. Screenshots, blurry photos, large videos and
    // live photos start unticked.
    for (const auto* groups : {&report.similar, &report.duplicates})
        for (const auto& group : *groups) suggested.insert(group.suggested.begin(), group.suggested.end());
    return suggested;
}
}  // namespace

// Asks for the permission off the main thread, then scans straight away if it was granted. The
// pointer to the app model stands in for this object's lifetime: members are touched after a wait
// only while it is set.
QCoro::Task<> PhotosModel::requestAccess() {
    QPointer<AppModel> self(&model_);
    QFuture<platform::Authorization> asking = requestOffMain(model_.pool(), platform_);
    co_await asking;  // the permission is read again below: what counts is the one now
    if (!self) co_return;
    refreshAccess();
    if (access_.peek() == Access::granted) co_await scan();
}

// Runs on the main thread and hands each slow step to the pool: index, store the index, read the
// stored signals, analyse the photos without any, then group. After each wait the app model is
// checked first, because it may have gone meanwhile and the members with it.
QCoro::Task<> PhotosModel::scan() {
    // The guards and the first state change run without a suspension between
    // them, so two scans never overlap.
    if (access_.peek() != Access::granted || state_.peek().isScanning() || !store_) co_return;
    state_.set(ScanState::scanning("Reading your library…"));
    QPointer<AppModel> self(&model_);
    QThreadPool& pool = model_.pool();

    QFuture<std::vector<kit::AssetRecord>> indexing = indexOffMain(pool, library_);
    std::vector<kit::AssetRecord> index = co_await indexing;
    if (!self) co_return;
    records_.set(recordsByID(index));
    // Awaited for its order, not its result: the signals are read after the store has taken the
    // new index, and a failed write does not stop the scan.
    QFuture<kit::StoreResult<void>> replacing = waitForStore(pool, store_->replaceAllAssets(index));
    co_await replacing;
    if (!self) co_return;
    QFuture<kit::StoreResult<Signals>> reading = waitForStore(pool, store_->allSignals());
    kit::StoreResult<Signals> stored = co_await reading;
    if (!self) co_return;
    // A failed read counts as no signals at all, so each photo in the index is analysed again.
    Signals signals = stored ? std::move(*stored) : Signals{};

    std::vector<const std::string*> todo;  // ids in `index`, which stays as it is until the grouping
    std::int64_t total = 0;
    std::int64_t running = 0;  // the index's photos with signals, so the count never passes the total
    for (const auto& record : index) {
        if (record.kind != kit::MediaKind::photo) continue;
        ++total;
        if (signals.contains(record.id))
            ++running;
        else
            todo.push_back(&record.id);
    }
    analyzed_.set(static_cast<std::int64_t>(signals.size()));
    notOnThisMac_.set(0);

    if (!todo.empty()) {
        auto results = std::make_shared<AnalysisResults>();
        std::size_t inFlight = 0;
        std::vector<kit::ImageSignals> pending;
        std::size_t next = 0;
        // Fills the window of analyses that run side by side. With fewer photos than the window
        // holds, they all start here and the refill at the end of the loop below has nothing to
        // do.
        for (; next < todo.size() && inFlight < kAnalysesAtOnce; ++next, ++inFlight)
            analyzeOnPool(pool, analysisArena_, analyze_, *todo[next], results);
        // Each round takes one result and starts at most one new analysis, so the number in flight
        // never passes kAnalysesAtOnce. The loop ends when the list is used up and the last result
        // is in.
        while (inFlight > 0) {
            QFuture<void> ready = results->ready();
            co_await ready;
            if (!self) co_return;
            Analysis result = results->take();
            --inFlight;
            if (result) {
                // The copy into the signals must come before the move into the batch, which
                // empties the result.
                signals.insert_or_assign(result->assetID, *result);
                pending.push_back(std::move(*result));
            } else {
                notOnThisMac_.set(notOnThisMac_.peek() + 1);
            }
            // Photos that gave no signals count too, so with 90 of 100 already known and 10
            // analysed, 3 of them without a result, the count still ends at 100.
            ++running;
            if (running % kProgressEvery == 0)
                state_.set(ScanState::scanning("Analyzing " + grouped(running) + " of " + grouped(total) +
                                               " photos…"));
            if (pending.size() >= kSignalsBatch) {
                // The exchange leaves an empty batch to fill again. Saving in batches means that a
                // scan cut short loses little: the next one reads what was saved and analyses only
                // the rest. While this waits, running analyses go on and their results queue up.
                QFuture<kit::StoreResult<void>> saving = waitForStore(pool, store_->saveSignals(std::exchange(pending, {})));
                co_await saving;
                if (!self) co_return;
            }
            if (next < todo.size()) {
                analyzeOnPool(pool, analysisArena_, analyze_, *todo[next++], results);
                ++inFlight;
            }
        }
        // The last batch is usually smaller than kSignalsBatch, so the loop has not saved it.
        if (!pending.empty()) {
            QFuture<kit::StoreResult<void>> saving = waitForStore(pool, store_->saveSignals(std::exchange(pending, {})));
            co_await saving;
            if (!self) co_return;
        }
        analyzed_.set(static_cast<std::int64_t>(signals.size()));
    }

    state_.set(ScanState::scanning("Grouping…"));
    QFuture<std::unordered_set<std::string>> walking = albumWalkOffMain(pool, library_);
    std::unordered_set<std::string> protectedIDs = co_await walking;
    if (!self) co_return;
    QFuture<kit::StoreResult<Decisions>> deciding = waitForStore(pool, store_->decisions());
    kit::StoreResult<Decisions> decided = co_await deciding;
    if (!self) co_return;
    // A failed read lets the grouping go on as if no decisions had been recorded.
    Decisions decisions = decided ? std::move(*decided) : Decisions{};
    QFuture<kit::SmartCleanReport> building =
        buildOffMain(pool, std::move(index), std::move(signals), std::move(protectedIDs), std::move(decisions));
    kit::SmartCleanReport built = co_await building;
    if (!self) co_return;
    report_.edit([&](auto& report) { report = std::move(built); });
    // Replaces the whole selection, so ticks made before or during the scan are gone.
    selection_.set(suggestedInGroups(*report_.peek()));
    // The open category changes only if it is now empty, and then to the first in this order that
    // has something. With no duplicates, no similar photos and 4 screenshots, it becomes
    // screenshots; if none has anything, it stays.
    if (report_.peek()->count(category_.peek()) == 0) {
        for (auto candidate : {kit::SmartCategory::duplicates, kit::SmartCategory::similar,
                               kit::SmartCategory::screenshots, kit::SmartCategory::blurry,
                               kit::SmartCategory::largeVideos}) {
            if (report_.peek()->count(candidate) > 0) {
                category_.set(candidate);
                break;
            }
        }
    }
    // Set last: until the report, selection and category are in place, the state still says
    // scanning and the guard at the top turns a second scan away.
    state_.set(ScanState::done(model_.clock().now()));
}

}  // namespace kelvo::app
