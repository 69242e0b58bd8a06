/*
 * Fills the fake photo library, plays the scripted analyses and connects both, with a gated store,
 * to a model. The callbacks set in makePhotos point into the fixture, so the fixture must outlive
 * the model. They read its fields when they run, so a change to storeOpens counts until the store
 * is opened.
 */
#include "KelvoMacApp/tests/photos_fixture.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kelvo::app::testing {

std::optional<kit::ImageSignals> ScriptedAnalysis::operator()(const std::string& id) {
    ++started;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onMainThread;
    const int now = ++running;
    int most = mostAtOnce.load();
    // Raises the maximum without a lock. A failed exchange loads the current value into most, so a
    // thread with 3 stops once another has stored 4.
    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    gate.pass();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    --running;
    std::optional<kit::ImageSignals> result;
    if (auto found = prints.find(id); found != prints.end()) {
        // A scripted empty print gives no result, even with everyPhoto set.
        if (!found->second.empty()) result = signalsFor(id, found->second);
    } else if (everyPhoto) {
        // A print of its own: a unit vector along the id's hash, far from every other.
        std::vector<float> print(64, 0.0f);
        print[std::hash<std::string>{}(id) % 64] = 1.0f;
        result = signalsFor(id, print);
    }
    ++returned;
    return result;
}

void PhotosFixture::add(const std::string& id, double seconds, std::int64_t bytes, platform::MediaType mediaType,
                        std::uint32_t subtypes) {
    auto asset = kelvo::testing::fakeAsset(id, mediaType);
    asset.creationDate = 1'700'000'000.0 + seconds;
    asset.mediaSubtypes = subtypes;
    asset.pixelWidth = 4000;
    asset.pixelHeight = 3000;
    library.library.push_back(asset);
    const int type = mediaType == platform::MediaType::video ? platform::photo_values::kResourceVideo
                                                                           : platform::photo_values::kResourcePhoto;
    library.resources[id] = {kelvo::testing::fakeResource(id, type, platform::PhotoKeyValue(bytes))};
}

// Uses the same formula as an unscripted analysis, so the stored print equals the one a run would
// give, and waits for the save to end.
void PhotosFixture::storeSignals(const std::string& id) {
    std::vector<float> print(64, 0.0f);
    print[std::hash<std::string>{}(id) % 64] = 1.0f;
    (void)store->saveSignals({signalsFor(id, print)}).get();
}

std::unique_ptr<AppModel> PhotosFixture::makePhotos() {
    photos.library = &library;
    photos.analyze = [this](const std::string& id) { return analysis(id); };
    photos.openStore = [this](const std::string&) -> std::unique_ptr<PhotoStoreCalls> {
        if (!storeOpens) return nullptr;
        auto made = std::make_unique<GatedStore>(store);
        // Not an owner: the pointer is valid only while the store returned here lives.
        gated = made.get();
        return made;
    };
    return make();
}

}  // namespace kelvo::app::testing
