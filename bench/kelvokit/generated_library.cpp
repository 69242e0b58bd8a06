/*
 * Builds made-up photo records and their signals from one seeded random stream, and counts the
 * bytes such rows hold before any storage overhead. All values come from the same generator, so a
 * draw that is added, dropped or moved changes everything after it. The rawSize overloads give the
 * memory benchmark the size it divides the held heap by.
 */
#include "bench/kelvokit/generated_library.h"

#include <cstdio>
#include <random>

namespace kelvo::bench {

GeneratedLibrary generateLibrary(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    GeneratedLibrary library;
    library.records.reserve(count);
    library.signals.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char id[48];
        // The index fills the last twelve hex digits, so ids stay distinct even if the random
        // parts repeat. The text has 43 characters, which fit in 48 with the closing zero.
        std::snprintf(id, sizeof id, "%08llX-%04X-%04X-%04X-%012llX/L0/001",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFF), static_cast<unsigned>(i & 0xFFFF),
                      static_cast<unsigned>(random() & 0xFFFF), static_cast<unsigned>(random() & 0xFFFF),
                      static_cast<unsigned long long>(i));
        const bool video = random() % 10 == 0;
        std::optional<kit::Date> created;
        if (random() % 50 != 0) created = kit::Date{1.2e9 + static_cast<double>(random() % 500'000'000)};
        std::optional<std::string> burst;
        // Neighbours share a name: records 10 to 14 would all get BURST-2, but each is marked by
        // its own draw.
        if (random() % 20 == 0) burst = "BURST-" + std::to_string(i / 5);
        library.records.emplace_back(id, video ? kit::MediaKind::video : kit::MediaKind::photo, created, 4'032, 3'024,
                                     video ? 12.5 : 0.0, static_cast<std::int64_t>(1'000'000 + random() % 9'000'000),
                                     random() % 4 != 0, random() % 30 == 0, random() % 15 == 0, random() % 8 == 0,
                                     burst);
        // Videos get no signals, so signals ends up about a tenth shorter than records.
        if (video) continue;
        std::vector<float> print(kPrintLength);
        for (float& value : print) value = unit(random);
        library.signals.emplace_back(id, std::move(print), 0.5f, false,
                                     random() % 3 == 0 ? std::optional(0.4f) : std::nullopt, 120.0,
                                     kit::ImageSignals::currentVersion);
    }
    return library;
}

std::size_t rawSize(const kit::AssetRecord& r) {
    // A dated photo with a 43-character id and no burst counts 43 + 1 + 8 + 32 + 4 = 88 bytes.
    return r.id.size() + 1 /* kind */ + (r.creationDate ? 8 : 0) + 8 + 8 + 8 + 8 + 4 /* flags */ +
           (r.burstIdentifier ? r.burstIdentifier->size() : 0);
}

std::size_t rawSize(const kit::ImageSignals& s) {
    // With a 43-character id, 300 floats and both optional scores this is 43 + 1200 + 4 + 1 + 4 +
    // 8 + 8 = 1268 bytes.
    return s.assetID.size() + 4 * s.featurePrint.size() + (s.aesthetics ? 4 : 0) + 1 + (s.faceQuality ? 4 : 0) + 8 +
           8;
}

}  // namespace kelvo::bench
