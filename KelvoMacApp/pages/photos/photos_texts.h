#pragma once
// The texts of the photos views, built from the photos model's state: the
// page's meta line, a tab's count, the select button, the proposal banner,
// the delete bar, dates, sizes and a video's duration.

#include <cstdint>
#include <optional>
#include <string>

#include "KelvoKit/KelvoAnalysis/smart_category.h"
#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoMacApp/model/photos_model.h"

namespace kelvo::app::photos_texts {

// "N photos · N videos", the progress or "≤… can be cleaned" and the photos
// only in the cloud, joined by " · "; "Your photo library" with no part.
std::string meta(const PhotosModel& photos);
// "0", or the count and " · " and the category's bytes.
std::string tabCount(const PhotosModel& photos, kit::SmartCategory category);
// "Deselect all" when every id is marked, else "Select all N".
std::string selectAllLabel(const PhotosModel& photos, const std::vector<std::string>& ids);
std::string proposalBanner(const PhotosModel::Proposal& proposal);
// "N items" and "≤… · 30 days in Recently Deleted, then the Trash".
std::string selectionCount(std::int64_t count);
std::string selectionBytes(std::int64_t bytes);
std::string lastDeleted(const PhotosModel::LastDeleted& last);
// m:ss under an hour, h:mm:ss from an hour.
std::string duration(double seconds);
// The card's size: "~" for an estimate; negative sizes as 0.
std::string cardSize(const kit::AssetRecord& record);
// The card's date ("—" without one) and the long date elsewhere (empty without).
std::string cardDate(const kit::AssetRecord* record);
std::string longDate(const kit::AssetRecord* record);
// "Video", "Screenshot" or "Photo" · W × H · [about ]size.
std::string facts(const kit::AssetRecord& record);
// The preview's "W × H · size".
std::string dimensions(const kit::AssetRecord& record);
// A group header's "Keeping one: reason" in lower case.
std::string keepingOne(const std::string& reason);

}  // namespace kelvo::app::photos_texts
