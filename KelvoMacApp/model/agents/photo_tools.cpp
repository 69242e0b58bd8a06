// The photo tools: the photos scan's categories, and an agent's selection of
// suggested photos for the person to review on the photos page. Nothing is
// deleted here; that stays the person's, with the library's own prompt.

#include <QPointer>

#include <algorithm>

#include "KelvoMCP/tool_error.h"
#include "KelvoMacApp/model/agents/agent_tools.h"
#include "KelvoMacApp/model/agents/agents_store.h"
#include "KelvoMacApp/model/agents/tool_arguments.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
using mcp::JSON;
using kit::SmartCategory;

constexpr std::size_t kReasonLength = 200;

// A plain cast would turn -1 into 18446744073709551615, so a negative size counts as 0.
std::uint64_t nonNegative(std::int64_t bytes) { return bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes); }

// The categories an agent may select, by raw value. Live Photos are left
// out: they are turned into stills, and a selection is deleted whole.
std::optional<SmartCategory> selectable(const std::string& raw) {
    // An unknown raw value gives an empty optional, which compares unequal to livePhotos and is
    // returned as it is. The caller therefore sees one result, nullopt, for both unknown and
    // excluded categories.
    std::optional<SmartCategory> category = kit::smart_category::fromRawValue(raw);
    if (category == SmartCategory::livePhotos) return std::nullopt;
    return category;
}

// A category without a byte estimate is reported with size 0, while its item count still comes
// from the report.
JSON categoryObject(const kit::SmartCleanReport& report, SmartCategory category) {
    auto estimate = report.bytes.find(category);
    const std::uint64_t bytes = estimate == report.bytes.end() ? 0 : nonNegative(estimate->second);
    return JSON::pairs({{"id", JSON(kit::smart_category::id(category))},
                        {"name", JSON(kit::smart_category::title(category))},
                        {"explain", JSON(kit::smart_category::explanation(category))},
                        {"items", JSON::fromInteger(report.count(category))},
                        {"size", JSON(format::bytes(bytes))}});
}
}  // namespace

QCoro::Task<JSON> AgentTools::toolScanPhotos(std::string client) {
    PhotosModel& photos = model_.photos();
    // Refreshed before the check so that the decision doesn't rest on an access state read
    // earlier.
    photos.refreshAccess();
    if (photos.access() != PhotosModel::Access::granted)
        throw mcp::ToolError{"Kelvo doesn't have access to the photo library. Ask the person to open Kelvo › Photos "
                             "and allow access."};
    model_.runner().logAgent(client, "Scanned Photos", "");
    QPointer<AppModel> self(&model_);
    co_await photos.scan();
    if (!self) co_return JSON();
    const auto& report = photos.report();
    // No report after the scan means it failed. The photos model's own message is preferred, and
    // the fixed sentence covers the case where it has none.
    if (!report) {
        if (const auto& message = photos.errorMessage()) throw mcp::ToolError{*message};
        throw mcp::ToolError{"The scan didn't finish"};
    }
    JSON::Array categories;
    // Every category in `shown` is listed in that order, including those with no items.
    for (SmartCategory category : kit::smart_category::shown) categories.push_back(categoryObject(*report, category));
    co_return JSON::pairs(
        {{"photos", JSON::fromInteger(photos.totalPhotos())},
         {"videos", JSON::fromInteger(photos.totalVideos())},
         {"analyzed", JSON::fromInteger(photos.analyzed())},
         {"only_in_icloud_not_analyzed", JSON::fromInteger(photos.notOnThisMac())},
         {"categories", JSON(std::move(categories))},
         {"note", JSON("Duplicates and similar shots keep the best photo of each group; only the others are "
                       "suggested.")}});
}

// Needs the report of an earlier scan and starts none itself. There is no co_await in the body, so
// it runs in one turn: the reference to the report stays usable throughout, and no QPointer check
// is needed.
QCoro::Task<JSON> AgentTools::toolProposePhotos(JSON arguments, std::string client) {
    PhotosModel& photos = model_.photos();
    const auto& report = photos.report();
    if (!report) throw mcp::ToolError{"Run scan_photos first."};
    std::vector<SmartCategory> taken;
    // Names that can't be selected are dropped without an error. One good name beside an unknown
    // one goes ahead with the good one, and the call fails only when none is left. The order given
    // is kept, because the first accepted category is the one handed to propose().
    for (const std::string& raw : stringElements(arguments["categories"]))
        if (std::optional<SmartCategory> category = selectable(raw)) taken.push_back(*category);
    if (taken.empty()) throw mcp::ToolError{"Pass categories, e.g. [\"duplicates\"]."};

    PhotosModel::Selection selection;
    for (SmartCategory category : taken) {
        // These two categories consist of groups, and only the suggested members of each group are
        // selected, which leaves the photo to keep out of the selection. The other categories
        // contribute all their ids.
        if (category == SmartCategory::similar || category == SmartCategory::duplicates) {
            const auto& groups = category == SmartCategory::similar ? report->similar : report->duplicates;
            for (const kit::SmartGroup& group : groups) selection.insert(group.suggested.begin(), group.suggested.end());
        } else {
            for (std::string& id : photos.ids(category)) selection.insert(std::move(id));
        }
    }
    // Count and size are taken before propose(), because the selection is moved into it and must
    // not be read afterwards. Both figures are used again in the log entry and the reply.
    const std::size_t items = selection.size();
    const std::uint64_t bytes = nonNegative(photos.bytes(selection));
    // Selection, tab, banner and page change in this one turn, with nothing
    // awaited in between.
    photos.propose(std::move(selection), taken.front(),
                   PhotosModel::Proposal{client, reasonArgument(arguments["reason"], kReasonLength)});
    model_.setPage(Page::photos);
    agents_.requestAttention();
    model_.runner().logAgent(client, "Proposed a Photos cleanup",
                             std::to_string(items) + " items · " + format::upTo(bytes));
    co_return JSON::pairs(
        {{"status", "waiting_for_review"},
         {"items", JSON::fromInteger(items)},
         {"size", JSON(format::upTo(bytes))},
         {"note", JSON("Nothing is deleted. The person reviews the selection in Kelvo's Photos view and decides; "
                       "Kelvo asks once more before anything moves to Recently Deleted, where the photo library "
                       "keeps them 30 days, then moves them to the Trash.")}});
}

}  // namespace kelvo::app
