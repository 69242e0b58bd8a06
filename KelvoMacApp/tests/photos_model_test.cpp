// The photos model: the scan's progress, batches and limits, its guards, the
// selection and category it leaves, marking, keep and delete with receipts,
// and the report trimmed after a deletion.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "KelvoKit/KelvoAnalysis/smart_clean_builder.h"
#include "KelvoMacApp/model/photos_report_edits.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/photos_fixture.h"

namespace kelvo::app {
namespace {

using testing::PhotosFixture;
using testing::waitUntil;
namespace values = platform::photo_values;

// Photos that share this print carry identical vectors, which is what lets the builder pair them
// as duplicates in the tests below. One value of 1.0 among zeros is enough, since equality is what
// matters here.
const std::vector<float> kTwinPrint = [] {
    std::vector<float> print(64, 0.0f);
    print[7] = 1.0f;
    return print;
}();

// Meant for polling with waitUntil. The state doesn't say which scan finished, so a test that
// scans a second time also has to wait for something that the second scan alone brings, such as
// another report notification.
bool scanDone(AppModel& model) { return model.photos().state().isDone(); }

// The condition can't become true, so the loop runs for the whole time. Tests that expect nothing
// to happen use it: without that time an unwanted step would have had no chance to show before the
// check.
void spin(int milliseconds) {
    waitUntil([] { return false; }, milliseconds);
}

TEST(PhotosScanProgress, CountsFromTheIndexPhotosWithSignalsAndNeverPassTheTotal) {
    struct Case {
        // The first this many library photos already have stored signals, so they count as
        // analysed before the scan begins.
        int storedInIndex;
        int storedGone;  // signals of photos that left the library
        // Photos without stored signals, each of which needs one analysis. The total in the text
        // is storedInIndex + fresh, so photos that left the library aren't in it.
        int fresh;
        std::vector<std::pair<int, std::string>> texts;  // after how many results, which text
        // What analyzed() gives after the scan: stored signals of present and gone photos plus the
        // new ones. Case two has 5 + 5 + 40 = 50 although the library holds 45 photos.
        std::int64_t analyzed;
    };
    // In case one 10 stored photos and 15 results make 25 of 50. In case two the 5 gone photos
    // must not count, so 25 is reached after 20 results (5 + 20) and not after 15. Its count ends
    // at 45, which brings no further text.
    for (const Case& c : {Case{10, 0, 40, {{15, "Analyzing 25 of 50 photos…"}, {40, "Analyzing 50 of 50 photos…"}}, 50},
                          Case{5, 5, 40, {{20, "Analyzing 25 of 45 photos…"}}, 50}}) {
        PhotosFixture f;
        for (int i = 0; i < c.storedInIndex + c.fresh; ++i) f.add("p" + std::to_string(i), i * 1000.0);
        for (int i = 0; i < c.storedInIndex; ++i) f.storeSignals("p" + std::to_string(i));
        // These ids are stored but not added to the library, so a count taken straight from the
        // store would be too high by this number.
        for (int i = 0; i < c.storedGone; ++i) f.storeSignals("gone" + std::to_string(i));
        f.analysis.everyPhoto = true;
        // With the gate closed no analysis returns by itself. The loop below releases them one at
        // a time, which ties each text to an exact number of results.
        f.analysis.gate.close();
        auto model = f.makePhotos();
        f.gated->saves.close();  // the last save holds the last text on screen
        model->photos().scan();

        std::vector<std::pair<int, std::string>> seen;
        const std::string reading = "Reading your library…";
        // Starts as the reading text, so that text isn't recorded as a change when the first
        // results leave it in place.
        std::string last = reading;
        // The text the case expects once the model took `k` results.
        auto expectedAt = [&](int k) {
            // The changes are listed by rising count, so the last one at or below k wins: in case
            // one k = 14 still gives the reading text, and k = 15 gives "25 of 50".
            std::string text = reading;
            for (const auto& [at, change] : c.texts)
                if (at <= k) text = change;
            return text;
        };
        // Made an int because it is compared with the int counters of the loop and of the analysis
        // fake.
        const int atOnce = int(PhotosModel::kAnalysesAtOnce);
        // With 40 fresh photos and four analyses at once, results 1 to 36 each start another one,
        // 37 to 39 start none, and result 40 leads to the save. Each of the three phases needs its
        // own sign that the model has taken the result.
        for (int k = 1; k <= c.fresh; ++k) {
            f.analysis.gate.letThrough(1);
            // This shows that the analysis has returned, not that the model has taken its result.
            // Reading the text right here could still give the previous one, hence the second wait
            // below.
            ASSERT_TRUE(waitUntil([&] { return f.analysis.returned == k; }));
            // The model takes each result on this thread, then starts the next
            // analysis or, after the last, asks to save. The few results just
            // before the last start nothing: for those the text is awaited.
            if (k == c.fresh)
                ASSERT_TRUE(waitUntil([&] { return f.gated->savesWaiting == 1; }, 20000));
            else if (k <= c.fresh - atOnce)
                ASSERT_TRUE(waitUntil([&] { return f.analysis.started == atOnce + k; }, 20000));
            else
                waitUntil([&] { return model->photos().state().text() == expectedAt(k); });
            const std::string text = model->photos().state().text();
            // Records a text when it differs from the one before, together with the result count
            // at which it appeared.
            if (text != last) seen.emplace_back(k, text);
            last = text;
        }
        // Comparing the whole list also catches a text that should not appear, such as one for 45
        // of 45, and one that comes a result too early or too late.
        EXPECT_EQ(seen, c.texts);
        // Opened after the comparison, because the scan can't finish and replace the last progress
        // text while its save is held.
        f.gated->saves.open();
        ASSERT_TRUE(waitUntil([&] { return scanDone(*model); }));
        EXPECT_EQ(model->photos().analyzed(), c.analyzed) << "stored signals of gone photos still count";
        EXPECT_EQ(model->photos().notOnThisMac(), 0);
    }
}

TEST(PhotosScanBatches, SavesTwoHundredAtATimeThenTheRestOffTheMainThread) {
    PhotosFixture f;
    for (int i = 0; i < 450; ++i) f.add("p" + std::to_string(i), i * 1000.0);
    // Shares its time with p0 but is a video. If it were analysed, the counts below would be 451
    // instead of 450.
    f.add("video", 0, 5'000'000, platform::MediaType::video);
    f.analysis.everyPhoto = true;
    auto model = f.makePhotos();
    model->photos().scan();
    ASSERT_TRUE(waitUntil([&] { return scanDone(*model); }, 20000));
    // 450 results fill two batches of 200 and leave 50. The order matters too: the partial batch
    // comes last, when no more results are due.
    EXPECT_EQ(f.gated->batchSizes(), (std::vector<std::size_t>{200, 200, 50}));
    EXPECT_EQ(model->photos().analyzed(), 450);
    EXPECT_EQ(f.analysis.started, 450) << "videos are never analysed";
    EXPECT_EQ(f.analysis.onMainThread, 0);
    // Read back from the store itself, so a last batch that was collected but not written would
    // show here as 400.
    EXPECT_EQ(f.store->allSignals().get()->size(), 450u);
}

TEST(PhotosScanLimits, AtMostFourAnalysesAndThreeWhileABatchIsSaved) {
    PhotosFixture f;
    // Five more than one batch, so there is still work waiting when the first save begins.
    for (int i = 0; i < 205; ++i) f.add("p" + std::to_string(i), i * 1000.0);
    f.analysis.everyPhoto = true;
    auto model = f.makePhotos();
    // Holds the first batch in its save, which keeps the scan at the moment this test looks at.
    f.gated->saves.close();
    model->photos().scan();
    ASSERT_TRUE(waitUntil([&] { return f.gated->savesWaiting == 1; }, 20000));
    // Gives the loop time to start another analysis if it were going to. Without the pause the
    // count below could be read before a wrong 204th start.
    spin(100);
    // When 199 results are in, four more analyses have been started, which makes 203. The 200th
    // result begins the save instead of a new analysis, so three are left running and the number
    // stays at 203.
    EXPECT_EQ(f.analysis.started, 203) << "the finished child is not replaced during the save";
    f.gated->saves.open();
    ASSERT_TRUE(waitUntil([&] { return scanDone(*model); }, 20000));
    EXPECT_LE(f.analysis.mostAtOnce, 4);
    // The remaining two photos are started once the save is through, so the pause delays work but
    // loses none.
    EXPECT_EQ(f.analysis.started, 205);
}

TEST(PhotosScanGuards, NoAccessNoStoreOrARunningScanChangeNothing) {
    PhotosFixture denied;
    denied.library.status = platform::Authorization::denied;
    denied.add("p");
    auto model = denied.makePhotos();
    EXPECT_EQ(model->photos().access(), PhotosModel::Access::denied);
    model->photos().scan();
    // There is no event to wait for when a scan refuses to begin, so the test lets time pass and
    // then checks that the state is still idle.
    spin(50);
    EXPECT_TRUE(model->photos().state().isIdle());
    EXPECT_EQ(denied.library.callCount("fetchAssets"), 0);

    PhotosFixture forced;
    // Set on the photos settings and not on the library fake, and access() has to report it.
    forced.photos.forcedStatus = platform::Authorization::notDetermined;
    EXPECT_EQ(forced.makePhotos()->photos().access(), PhotosModel::Access::notDetermined);

    PhotosFixture noStore;
    // Results could not be kept without a store, so the scan must stay idle even though a photo is
    // there to analyse.
    noStore.storeOpens = false;
    noStore.add("p");
    auto withoutStore = noStore.makePhotos();
    withoutStore->photos().scan();
    spin(50);
    EXPECT_TRUE(withoutStore->photos().state().isIdle());

    PhotosFixture twice;
    twice.add("p");
    // Keeps the first scan running for as long as the test needs, so the second scan() surely
    // meets it.
    twice.analysis.gate.close();
    auto running = twice.makePhotos();
    running->photos().scan();
    ASSERT_TRUE(waitUntil([&] { return twice.analysis.started == 1; }));
    running->photos().scan();
    twice.analysis.gate.open();
    ASSERT_TRUE(waitUntil([&] { return scanDone(*running); }));
    // A second scan that was accepted would have fetched the library again, so one fetch shows
    // that it was turned away.
    EXPECT_EQ(twice.library.callCount("fetchAssets"), 1);
}

// d1 and d2 are exact copies a second apart; x is a photo of its own.
struct TwinLibrary : PhotosFixture {
    // The sizes are chosen so that sums tell which photos were counted: d2 and x give 5'000'000
    // bytes, shot alone gives 500'000.
    TwinLibrary() {
        add("d1", 0, 2'000'000);
        add("d2", 1, 2'000'000);
        add("x", 5000, 3'000'000);
        add("shot", 9000, 500'000, platform::MediaType::image, values::kSubtypeScreenshot);
        // The copies get the same print, while x and shot are left out of the list and so don't
        // join their group.
        analysis.prints = {{"d1", kTwinPrint}, {"d2", kTwinPrint}};
        analysis.everyPhoto = true;
    }
    std::unique_ptr<AppModel> scanned() {
        auto model = makePhotos();
        model->photos().scan();
        // A fatal assertion can't be used in a function that returns a value, so a scan that times
        // out is reported here and the test goes on with an unfinished model.
        EXPECT_TRUE(waitUntil([&] { return scanDone(*model); }));
        return model;
    }
};

TEST(PhotosScanResult, SelectsTheGroupsSuggestionsAndMovesOffAnEmptyCategory) {
    TwinLibrary f;
    auto model = f.makePhotos();
    auto& photos = model->photos();
    // Marked before the scan to show that the new selection replaces the old one instead of adding
    // to it.
    photos.toggle("x");
    // This library yields no similar group, so after the scan the category has nothing to show and
    // the model has to move to duplicates.
    photos.setCategory(kit::SmartCategory::similar);
    photos.scan();
    ASSERT_TRUE(waitUntil([&] { return scanDone(*model); }));
    ASSERT_TRUE(photos.report());
    ASSERT_EQ(photos.report()->duplicates.size(), 1u);
    const auto& group = photos.report()->duplicates.front();
    EXPECT_EQ(photos.selection(), PhotosModel::Selection(group.suggested.begin(), group.suggested.end()))
        << "earlier marks are dropped";
    EXPECT_EQ(photos.category(), kit::SmartCategory::duplicates);
    // ids() gives the whole group, the photo to keep included, while the selection above holds
    // just the suggested ones.
    EXPECT_EQ(photos.ids(kit::SmartCategory::duplicates), (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(photos.ids(kit::SmartCategory::screenshots), (std::vector<std::string>{"shot"}));
    EXPECT_EQ(photos.totalPhotos() + photos.totalVideos(), 4);
    // An id without a record adds nothing to the sum, so the result is the size of x alone.
    EXPECT_EQ(photos.bytes(std::vector<std::string>{"x", "nobody"}), 3'000'000);

    // A category with something to show stays.
    photos.setCategory(kit::SmartCategory::screenshots);
    photos.scan();
    // The state alone could still be the first scan's, so the second report notification is
    // awaited as well.
    ASSERT_TRUE(waitUntil([&] { return scanDone(*model) && model->registrar().notifications("photos.report") == 2; }));
    EXPECT_EQ(photos.category(), kit::SmartCategory::screenshots);
}

TEST(PhotosMarks, ToggleSelectAllAndNoMarksWhileLivePhotosAreShown) {
    PhotosFixture f;
    auto model = f.makePhotos();
    auto& photos = model->photos();
    photos.selectAll({});
    EXPECT_TRUE(photos.selection().empty()) << "an empty list changes nothing";
    photos.toggle("a");
    // With a marked and b not, selecting all adds what is missing. Once the whole list is marked,
    // the same call unmarks it.
    photos.selectAll({"a", "b"});
    EXPECT_EQ(photos.selection(), (PhotosModel::Selection{"a", "b"}));
    photos.selectAll({"a", "b"});
    EXPECT_TRUE(photos.selection().empty());
    photos.toggle("a");

    // In this category both toggle() and selectAll() are ignored. The last toggle of a would
    // otherwise remove its mark, so the check covers unmarking as well as marking.
    photos.setCategory(kit::SmartCategory::livePhotos);
    photos.toggle("b");
    photos.selectAll({"b", "c"});
    photos.toggle("a");
    EXPECT_EQ(photos.selection(), (PhotosModel::Selection{"a"})) << "a mark made elsewhere stays";
}

TEST(PhotosDelete, OutcomesOfTheLibrarysAnswer) {
    struct Case {
        const char* name;
        platform::PhotoChangeEnd end;
        std::optional<platform::PhotoPlatformError> error;
        bool deleted;
        // The text for the user. It is present when the library failed; a refusal by the user is
        // no error and leaves it empty.
        std::optional<std::string> message;
        StoreOutcome::Ending ending;
    };
    for (const Case& c :
         {Case{"moved", platform::PhotoChangeEnd::done, std::nullopt, true, std::nullopt, StoreOutcome::Ending::done},
          Case{"declined", platform::PhotoChangeEnd::declined, std::nullopt, false, std::nullopt,
               StoreOutcome::Ending::declined},
          Case{"failed", platform::PhotoChangeEnd::failed,
               platform::PhotoPlatformError{platform::kPhotosErrorDomain, 3300, "The disk is full."}, false,
               "The photo library couldn't delete them: The disk is full.", StoreOutcome::Ending::failed}}) {
        TwinLibrary f;
        f.library.completionEnd = c.end;
        f.library.completionError = c.error;
        auto model = f.scanned();
        auto& photos = model->photos();
        // Replaces the scan's own selection with d2 and x, 2'000'000 + 3'000'000 bytes, and leaves
        // a proposal whose fate the checks below follow.
        photos.propose({"d2", "x"}, kit::SmartCategory::duplicates, {.client = "agent", .reason = std::nullopt});
        // The task is kept so its outcome can be read. It is polled while the event loop runs, and
        // waitFor() then takes the result of a task that has already finished.
        QCoro::Task<StoreOutcome> deleting = photos.deleteSelection();
        ASSERT_TRUE(waitUntil([&] { return deleting.isReady(); }, 20000)) << c.name;
        EXPECT_EQ(QCoro::waitFor(deleting).ending, c.ending) << c.name;
        EXPECT_EQ(f.library.callCount("performChanges"), 1) << c.name;
        const auto receipts = f.store->receipts().get();
        if (c.deleted) {
            ASSERT_EQ(receipts->size(), 1u) << c.name;
            EXPECT_EQ(receipts->front().count, 2);
            EXPECT_EQ(receipts->front().bytes, 5'000'000);
            EXPECT_TRUE(receipts->front().bytesAreExact);
            EXPECT_EQ(photos.lastDeleted(), (PhotosModel::LastDeleted{2, 5'000'000}));
            EXPECT_TRUE(photos.selection().empty());
            EXPECT_FALSE(photos.proposal());
            EXPECT_FALSE(photos.records().contains("x"));
            EXPECT_TRUE(photos.report()->duplicates.empty()) << "a group left with one member goes";
        } else {
            // When the library moved nothing, the model must look as it did before: the selection,
            // the proposal and the records stay, so the user can try again.
            EXPECT_TRUE(receipts->empty()) << c.name;
            EXPECT_EQ(photos.selection(), (PhotosModel::Selection{"d2", "x"})) << c.name;
            EXPECT_TRUE(photos.proposal()) << c.name;
            EXPECT_FALSE(photos.lastDeleted()) << c.name;
            EXPECT_TRUE(photos.records().contains("x")) << c.name;
        }
        EXPECT_EQ(photos.errorMessage(), c.message) << c.name;
    }
}

TEST(PhotosDelete, ReceiptsCoverOnlyWhatTheLibraryStillHeld) {
    TwinLibrary f;
    auto model = f.scanned();
    auto& photos = model->photos();
    // "x" leaves the library elsewhere after the scan.
    std::erase_if(f.library.library, [](const auto& asset) { return asset.localIdentifier == "x"; });
    // Drops the scan's suggestions, so the receipt covers the two ids chosen here and nothing
    // else.
    photos.clearSelection();
    photos.selectAll({"x", "shot"});
    // The returned task is dropped and the deletion runs on by itself, so the test waits for the
    // summary it leaves.
    photos.deleteSelection();
    ASSERT_TRUE(waitUntil([&] { return photos.lastDeleted().has_value(); }));
    const auto receipts = f.store->receipts().get();
    ASSERT_EQ(receipts->size(), 1u);
    // Of x and shot the library holds just shot, so the receipt says one photo and 500'000 bytes,
    // not two and 3'500'000.
    EXPECT_EQ(receipts->front().count, 1);
    EXPECT_EQ(receipts->front().bytes, 500'000);
    EXPECT_EQ(photos.lastDeleted(), (PhotosModel::LastDeleted{1, 500'000}));
    EXPECT_FALSE(photos.records().contains("x")) << "every selected id leaves the model";

    // Nothing held: no question, no receipt, the last summary stays.
    std::erase_if(f.library.library, [](const auto& asset) { return asset.localIdentifier == "d1"; });
    // The record of d1 is still in the model, so it can be marked although the library no longer
    // has the photo.
    photos.toggle("d1");
    QCoro::Task<StoreOutcome> deleting = photos.deleteSelection();
    ASSERT_TRUE(waitUntil([&] { return deleting.isReady(); }, 20000));
    EXPECT_EQ(QCoro::waitFor(deleting), StoreOutcome::went({})) << "nothing moved now";
    EXPECT_TRUE(photos.selection().empty());
    // Still the one call from the first deletion: with nothing left to delete the library isn't
    // asked again.
    EXPECT_EQ(f.library.callCount("performChanges"), 1);
    EXPECT_EQ(f.store->receipts().get()->size(), 1u);
    EXPECT_EQ(photos.lastDeleted(), (PhotosModel::LastDeleted{1, 500'000}));
    EXPECT_FALSE(photos.records().contains("d1"));
}

TEST(PhotosDelete, OverlappingDeletionsTakeTurnsAndCountNothingTwice) {
    TwinLibrary f;
    auto model = f.scanned();
    auto& photos = model->photos();
    photos.toggle("x");
    // Taken before either deletion starts, since the first one empties the selection that the
    // model holds.
    const PhotosModel::Selection marked = photos.selection();
    QCoro::Task<StoreOutcome> first = photos.deleteSelection();
    // Started before the event loop runs again, so it is queued behind the first. It looks at the
    // selection when its turn comes, finds it empty and reports no change.
    QCoro::Task<StoreOutcome> second = photos.deleteSelection();
    ASSERT_TRUE(waitUntil([&] { return first.isReady() && second.isReady(); }, 20000));
    const StoreOutcome deleted = QCoro::waitFor(first);
    EXPECT_EQ(PhotosModel::Selection(deleted.moved.begin(), deleted.moved.end()), marked) << "what was marked moved";
    EXPECT_EQ(QCoro::waitFor(second), StoreOutcome::unchanged()) << "the first left nothing selected";
    EXPECT_TRUE(photos.lastDeleted().has_value());
    EXPECT_EQ(f.library.callCount("performChanges"), 1);
    EXPECT_EQ(f.store->receipts().get()->size(), 1u);
    // The queue is free again.
    photos.toggle("shot");
    // A turn that was not given back by the earlier deletions would leave this one waiting, and
    // the second receipt would never arrive.
    photos.deleteSelection();
    ASSERT_TRUE(waitUntil([&] { return f.store->receipts().get()->size() == 2u; }));
}

TEST(PhotosKeep, KeepAllStoresDecisionsAndTakesTheGroupOff) {
    TwinLibrary f;
    auto model = f.scanned();
    auto& photos = model->photos();
    photos.toggle("x");
    // A copy, because keepAll() takes the group off the report from which it is read.
    const auto group = photos.report()->duplicates.front();
    photos.keepAll(group);
    // Checked before the event loop runs, so this part happens inside the call. The report changes
    // after the decisions are stored, which is why it is awaited next.
    EXPECT_EQ(photos.selection(), (PhotosModel::Selection{"x"})) << "the members leave the selection at once";
    ASSERT_TRUE(waitUntil([&] { return photos.report()->duplicates.empty(); }));
    const auto decisions = f.store->decisions().get();
    // Both members get a decision, the suggested one as well as the one that was to stay.
    EXPECT_EQ(decisions->size(), 2u);
    EXPECT_EQ(decisions->at("d1").decision, kit::Decision::keep);
    EXPECT_EQ(photos.report()->count(kit::SmartCategory::duplicates), 0);
}

// A group made by the builder, then given these members, best shot and suggestions.
kit::SmartGroup groupOf(std::vector<std::string> members, std::string best, std::vector<std::string> suggested) {
    std::vector<kit::AssetRecord> records;
    std::unordered_map<std::string, kit::ImageSignals> signals;
    // Two records with the same date, size and print, so the builder finds one pair of duplicates
    // to take the group from.
    for (const char* id : {"a", "b"}) {
        records.emplace_back(id, kit::MediaKind::photo, kit::Date{1000.0}, 10, 10, 0, 100, true, false, false, false,
                             std::nullopt);
        signals.emplace(id, testing::signalsFor(id, kTwinPrint));
    }
    const kit::SmartCleanBuilder builder{.clusterer = {.similarThreshold = 0.45f, .duplicateThreshold = 0.08f,
                                                       .timeWindow = 180},
                                         .largeVideoBytes = 100'000'000,
                                         .livePhotoSavingBytes = 2'500'000};
    // at() throws if the builder finds no group, so a change in its rules shows here and not as a
    // puzzling failure in the trimming.
    auto group = builder.build(records, signals, {}, {}).duplicates.at(0);
    group.id = "G";
    group.members = std::move(members);
    group.bestID = std::move(best);
    group.suggested = std::move(suggested);
    group.reason = "sharpest";
    // An arbitrary figure that doesn't fit the members, so the test can tell whether trimming
    // carried it over or worked it out again.
    group.reclaimableBytes = 42;
    return group;
}

TEST(PhotosTrim, GroupsKeepTheirIdentityOrGoByWhatIsLeft) {
    struct Case {
        std::vector<std::string> members, suggested;
        std::vector<std::string> deleted;
        // Empty when the whole group is expected to go.
        std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> left;  // members, suggested
    };
    const std::vector<std::string> bss{"B", "S1", "S2"};
    // A group goes when fewer than two members or no suggestion are left. Deleting S1 and S2
    // leaves B alone; deleting S1 from B, K and S1 leaves two members but nothing to suggest.
    // Deleting B leaves S1 and S2, both still suggested, so that group stays.
    for (const Case& c : {Case{bss, {"S1", "S2"}, {"S1", "S2"}, std::nullopt},
                          Case{bss, {"S1", "S2"}, {"S1"}, std::pair{std::vector<std::string>{"B", "S2"},
                                                                    std::vector<std::string>{"S2"}}},
                          Case{bss, {"S1", "S2"}, {"B"}, std::pair{std::vector<std::string>{"S1", "S2"},
                                                                   std::vector<std::string>{"S1", "S2"}}},
                          Case{{"B", "K", "S1"}, {"S1"}, {"S1"}, std::nullopt}}) {
        const auto group = groupOf(c.members, "B", c.suggested);
        const auto trimmed = trimGroups({group}, {c.deleted.begin(), c.deleted.end()});
        if (!c.left) {
            EXPECT_TRUE(trimmed.empty());
            continue;
        }
        ASSERT_EQ(trimmed.size(), 1u);
        EXPECT_EQ(trimmed[0].members, c.left->first);
        EXPECT_EQ(trimmed[0].suggested, c.left->second);
        EXPECT_EQ(trimmed[0].id, "G");
        EXPECT_EQ(trimmed[0].bestID, "B") << "no best shot is picked again";
        EXPECT_EQ(trimmed[0].reason, "sharpest");
        // Stays at 42 even when a member has gone: trimming doesn't recount the bytes.
        EXPECT_EQ(trimmed[0].reclaimableBytes, 42);
    }
}

}  // namespace
}  // namespace kelvo::app
