#pragma once
// A reproducible photo library for the store benchmark: records shaped like
// the platform's (local identifiers of 40 characters, a burst now and then,
// some without a date) and signals with prints of the stand-in length.

#include <cstdint>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/image_signals.h"

namespace kelvo::bench {

inline constexpr std::size_t kPrintLength = 300;

struct GeneratedLibrary {
    std::vector<kit::AssetRecord> records;
    std::vector<kit::ImageSignals> signals;
};

GeneratedLibrary generateLibrary(std::size_t count, std::uint64_t seed);

// The bytes of the fields themselves: texts by their length, numbers and
// flags by their width, 4 bytes per print float.
std::size_t rawSize(const kit::AssetRecord& record);
std::size_t rawSize(const kit::ImageSignals& signals);

}  // namespace kelvo::bench
