/*
 * Builds the records of photos and videos and carries them to and from a keyed form. encode and
 * decode share their key names and value types, so a change on one side needs the same change on
 * the other. The two optional fields are written only when present and are read back as optionals.
 */
#include "KelvoKit/KelvoCore/asset_record.h"

#include "KelvoKit/KelvoCore/coded_reader.h"

namespace kelvo::kit {

AssetRecord::AssetRecord(std::string id, MediaKind kind, std::optional<Date> creationDate,
                         std::int64_t pixelWidth, std::int64_t pixelHeight, double duration,
                         std::int64_t fileSize, bool fileSizeIsExact, bool isFavorite, bool isScreenshot,
                         bool isLivePhoto, std::optional<std::string> burstIdentifier)
    : id(std::move(id)),
      kind(kind),
      creationDate(creationDate),
      pixelWidth(pixelWidth),
      pixelHeight(pixelHeight),
      duration(duration),
      fileSize(fileSize),
      fileSizeIsExact(fileSizeIsExact),
      isFavorite(isFavorite),
      isScreenshot(isScreenshot),
      isLivePhoto(isLivePhoto),
      burstIdentifier(std::move(burstIdentifier)) {}

double AssetRecord::megapixels() const {
    // The product is taken in 64-bit integers before the conversion: 4032 x 3024 = 12,192,768, or
    // about 12.19.
    return static_cast<double>(pixelWidth * pixelHeight) / 1'000'000.0;
}

CodedForm encode(const AssetRecord& r) {
    CodedForm form = CodedForm::object();
    form["id"] = r.id;
    form["kind"] = media_kind::rawValue(r.kind);
    // Dates are stored as seconds since 1970; an undated record has no such key at all.
    if (r.creationDate) form["creationDate"] = r.creationDate->timeIntervalSince1970;
    form["pixelWidth"] = r.pixelWidth;
    form["pixelHeight"] = r.pixelHeight;
    form["duration"] = r.duration;
    form["fileSize"] = r.fileSize;
    form["fileSizeIsExact"] = r.fileSizeIsExact;
    form["isFavorite"] = r.isFavorite;
    form["isScreenshot"] = r.isScreenshot;
    form["isLivePhoto"] = r.isLivePhoto;
    if (r.burstIdentifier) form["burstIdentifier"] = *r.burstIdentifier;
    return form;
}

template <>
std::expected<AssetRecord, CodingError> decode<AssetRecord>(const CodedForm& form) {
    return readCoded([&] {
        const CodedReader in(form, "");
        const std::string kindText = in.text("kind");
        const std::optional<MediaKind> kind = media_kind::fromRawValue(kindText);
        // The next statement dereferences kind, so fail must leave the lambda here.
        if (!kind) in.fail("kind", "Cannot initialize MediaKind from invalid value " + kindText);
        // The arguments must follow the constructor's order. The compiler would not notice two
        // swapped integers or booleans.
        return AssetRecord(in.text("id"), *kind, in.optionalDate("creationDate"), in.integer("pixelWidth"),
                           in.integer("pixelHeight"), in.number("duration"), in.integer("fileSize"),
                           in.boolean("fileSizeIsExact"), in.boolean("isFavorite"), in.boolean("isScreenshot"),
                           in.boolean("isLivePhoto"), in.optionalText("burstIdentifier"));
    });
}

}  // namespace kelvo::kit
