#pragma once
// One photo or video of the person's photo library, as the last index saw it.

#include <cstdint>
#include <optional>
#include <string>

#include "KelvoKit/KelvoCore/coded_form.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/hash_fields.h"
#include "KelvoKit/KelvoCore/media_kind.h"

namespace kelvo::kit {

struct KELVOKIT_API AssetRecord {
    std::string id;  // the library's local identifier; the record's identity
    MediaKind kind;
    std::optional<Date> creationDate;
    std::int64_t pixelWidth;
    std::int64_t pixelHeight;
    double duration;       // seconds
    std::int64_t fileSize;  // bytes
    bool fileSizeIsExact;  // false when fileSize is SizeEstimator's guess
    bool isFavorite;
    bool isScreenshot;
    bool isLivePhoto;
    std::optional<std::string> burstIdentifier;

    // Stores every field as given; checks nothing.
    AssetRecord(std::string id, MediaKind kind, std::optional<Date> creationDate, std::int64_t pixelWidth,
                std::int64_t pixelHeight, double duration, std::int64_t fileSize, bool fileSizeIsExact,
                bool isFavorite, bool isScreenshot, bool isLivePhoto, std::optional<std::string> burstIdentifier);

    // Width × height in 64-bit integers, then / 1,000,000.
    double megapixels() const;

    friend bool operator==(const AssetRecord&, const AssetRecord&) = default;
};

KELVOKIT_API CodedForm encode(const AssetRecord& record);
template <>
KELVOKIT_API std::expected<AssetRecord, CodingError> decode<AssetRecord>(const CodedForm& form);

}  // namespace kelvo::kit

template <>
struct std::hash<kelvo::kit::AssetRecord> {
    std::size_t operator()(const kelvo::kit::AssetRecord& r) const noexcept {
        return kelvo::kit::hashFields(r.id, r.kind, r.creationDate, r.pixelWidth, r.pixelHeight, r.duration,
                                      r.fileSize, r.fileSizeIsExact, r.isFavorite, r.isScreenshot,
                                      r.isLivePhoto, r.burstIdentifier);
    }
};
