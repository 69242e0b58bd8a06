// The photo tools on the photos model: the scan's five categories, and an
// agent's selection that replaces the person's, opens the photos page and
// never takes in Live Photos.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/agent_fixture.h"
#include "KelvoMacApp/tests/photos_fixture.h"

namespace kelvo::app {
namespace {

using mcp::JSON;
using testing::args;
using testing::failure;
using testing::reply;
using testing::runTool;
using testing::waitUntil;
namespace values = platform::photo_values;

// Runs the scan and propose tools on a fake library of five items and reads their JSON replies. A
// scan has to come first, because a proposal takes its photos from the scan's report. An accepted
// proposal changes the photos model's selection, category and proposal, the app's page, the
// attention count and the activity list; a refused one must leave them as they were. The copies d1
// and d2 share the print below, and the scan reports them as one duplicate group.
const std::vector<float> kTwinPrint = [] {
    std::vector<float> print(64, 0.0f);
    print[7] = 1.0f;
    return print;
}();

std::string str(const JSON& value, std::string_view key) {
    const JSON* found = value[key];
    return found && found->string() ? *found->string() : std::string("<none>");
}

// d1 and d2 are copies (one of them suggested), a screenshot, a Live Photo
// and a photo of its own.
struct PhotoAgentFixture : testing::PhotosFixture {
    // Declared before the model, which is given its address: members are destroyed in reverse
    // order, so the model goes first.
    testing::CountingAttention attention;
    std::unique_ptr<AppModel> model;

    PhotoAgentFixture() {
        add("d1", 0, 2'000'000);
        add("d2", 1, 2'000'000);
        add("x", 5000, 3'000'000);
        add("shot", 9000, 500'000, platform::MediaType::image, values::kSubtypeScreenshot);
        add("live", 12000, 700'000, platform::MediaType::image, values::kSubtypeLivePhoto);
        // Only the twins are scripted; everyPhoto gives x, shot and live a print too, which is why
        // the scan counts all five as analyzed.
        analysis.prints = {{"d1", kTwinPrint}, {"d2", kTwinPrint}};
        analysis.everyPhoto = true;
    }
    // The model is made here and not in the constructor, so a test can first change the library's
    // access or storeOpens. Call it before tools(), scan() or propose(), which all dereference the
    // model.
    AppModel& made() {
        model = makePhotos();
        model->agents().setUp(AgentServerSetup{.attention = &attention});
        return *model;
    }
    AgentTools& tools() { return model->agents().tools(); }
    testing::ToolOutcome scan() {
        return runTool(*model, [this] { return tools().toolScanPhotos("Claude"); });
    }
    testing::ToolOutcome propose(std::string_view arguments) {
        // The lambda holds only a view of the arguments, so the caller's text must live until
        // runTool returns. A string put together inside the call does, as it lasts to the end of
        // the full expression.
        return runTool(*model, [this, arguments] { return tools().toolProposePhotos(args(arguments), "Claude"); });
    }
};

TEST(ScanPhotosTool, ReportsTheFiveShownCategoriesInTheirOrder) {
    PhotoAgentFixture f;
    f.made();
    JSON scanned = reply(f.scan());
    EXPECT_EQ((*scanned["photos"]->number()), 5);
    EXPECT_EQ((*scanned["videos"]->number()), 0);
    EXPECT_EQ((*scanned["analyzed"]->number()), 5);
    EXPECT_EQ((*scanned["only_in_icloud_not_analyzed"]->number()), 0);
    std::vector<std::string> ids;
    for (const JSON& category : *scanned["categories"]->array()) ids.push_back(str(category, "id"));
    // largeVideos is listed although the library has no videos, so an empty category is not
    // dropped. Live Photos are in the report but not in this list.
    EXPECT_EQ(ids, (std::vector<std::string>{"duplicates", "similar", "screenshots", "blurry", "largeVideos"}));
    const JSON& duplicates = (*scanned["categories"]->array())[0];
    EXPECT_EQ(str(duplicates, "name"), kit::smart_category::title(kit::SmartCategory::duplicates));
    EXPECT_EQ(str(duplicates, "explain"), kit::smart_category::explanation(kit::SmartCategory::duplicates));
    // Of the two copies one is kept, which leaves 1 item of 2,000,000 bytes, shown as "2 MB".
    EXPECT_EQ(*duplicates["items"]->number(), 1);
    EXPECT_EQ(str(duplicates, "size"), "2 MB");
    EXPECT_EQ(str(scanned, "note"),
              "Duplicates and similar shots keep the best photo of each group; only the others are suggested.");
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Scanned Photos");
}

TEST(ScanPhotosTool, WithoutAccessOrWithoutAReport) {
    PhotoAgentFixture denied;
    denied.library.status = platform::Authorization::denied;
    denied.made();
    EXPECT_EQ(failure(denied.scan()),
              "Kelvo doesn't have access to the photo library. Ask the person to open Kelvo › Photos and allow "
              "access.");
    // A scan refused for lack of access leaves no activity line, while the one below that fails
    // for want of a store leaves one.
    EXPECT_TRUE(denied.model->runner().agentActivity().empty());

    PhotoAgentFixture undecided;
    undecided.photos.forcedStatus = platform::Authorization::notDetermined;
    undecided.made();
    EXPECT_TRUE(failure(undecided.scan()).starts_with("Kelvo doesn't have access to the photo library."));

    PhotoAgentFixture noStore;
    noStore.storeOpens = false;
    noStore.made();
    EXPECT_EQ(failure(noStore.scan()), "The scan didn't finish");
    EXPECT_EQ(noStore.model->runner().agentActivity().size(), 1u);
}

TEST(ProposePhotosTool, FailsBeforeAnyChangeWithoutAScanOrWithoutACategoryToTake) {
    PhotoAgentFixture f;
    f.made();
    EXPECT_EQ(failure(f.propose(R"({"categories":["duplicates"]})")), "Run scan_photos first.");
    reply(f.scan());
    PhotosModel& photos = f.model->photos();
    // Copied after the scan, so the comparison below shows only what the refused proposals did.
    const PhotosModel::Selection before = photos.selection();
    const kit::SmartCategory shown = photos.category();
    // In turn: wrong letter case, an unknown name among values that are not strings, a string in
    // place of the array, no key at all, and Live Photos alone. Each leaves no category to take.
    for (const char* arguments : {R"({"categories":["Duplicates"]})", R"({"categories":["nope", 3, null]})",
                                  R"({"categories":"duplicates"})", R"({})", R"({"categories":["livePhotos"]})"})
        EXPECT_EQ(failure(f.propose(arguments)), "Pass categories, e.g. [\"duplicates\"].") << arguments;
    EXPECT_EQ(photos.selection(), before);
    EXPECT_EQ(photos.category(), shown);
    EXPECT_FALSE(photos.proposal());
    EXPECT_EQ(f.model->page(), Page::overview);
    EXPECT_EQ(f.attention.requests, 0);
    EXPECT_EQ(f.model->runner().agentActivity().size(), 1u) << "only the scan's line";
}

TEST(ProposePhotosTool, ReplacesTheSelectionWithTheUnionAndOpensTheFirstCategory) {
    PhotoAgentFixture f;
    f.made();
    reply(f.scan());
    PhotosModel& photos = f.model->photos();
    // Which twin is suggested is not fixed here, so the test reads it from the report instead of
    // naming d1 or d2.
    const kit::SmartGroup group = photos.report()->duplicates.at(0);
    ASSERT_EQ(group.suggested.size(), 1u);
    ASSERT_EQ(photos.report()->livePhotos, std::vector<std::string>{"live"});
    // Sets up a person's own choice, another tab with x selected, so that replacing it can be told
    // from adding to it.
    photos.setCategory(kit::SmartCategory::blurry);
    photos.toggle("x");

    const std::string reason(300, 'r');
    JSON proposed = reply(f.propose(R"({"categories":["duplicates", "livePhotos", "screenshots", "duplicates"],
                                        "reason":")" + reason + R"("})"));
    const PhotosModel::Selection expected{group.suggested[0], "shot"};
    EXPECT_EQ(photos.selection(), expected) << "the best shot, x and the Live Photo stay out";
    EXPECT_EQ(photos.category(), kit::SmartCategory::duplicates);
    EXPECT_EQ(f.model->page(), Page::photos);
    ASSERT_TRUE(photos.proposal());
    EXPECT_EQ(photos.proposal()->client, "Claude");
    // The reason is cut to its first 200 characters; 300 were sent.
    EXPECT_EQ(photos.proposal()->reason, std::string(200, 'r'));
    EXPECT_EQ(f.attention.requests, 1);
    EXPECT_EQ(f.model->runner().agentActivity().front().action, "Proposed a Photos cleanup");
    // One duplicate of 2,000,000 bytes and the screenshot of 500,000 make 2.5 MB. Naming
    // duplicates twice in the request does not count it twice.
    EXPECT_EQ(f.model->runner().agentActivity().front().detail, "2 items · ≤2.5 MB");
    EXPECT_EQ(proposed.text(),
              R"({"items":2,"note":"Nothing is deleted. The person reviews the selection in Kelvo's Photos view and )"
              R"(decides; Kelvo asks once more before anything moves to Recently Deleted, where the photo library )"
              R"(keeps them 30 days, then moves them to the Trash.","size":"≤2.5 MB",)"
              R"("status":"waiting_for_review"})");

    // Beside Live Photos another category is the tab shown; without a reason none.
    reply(f.propose(R"({"categories":["livePhotos", "screenshots"], "reason": 5})"));
    // The duplicate from the first proposal is gone as well: a proposal also replaces an earlier
    // one's selection.
    EXPECT_EQ(photos.selection(), PhotosModel::Selection{"shot"});
    EXPECT_EQ(photos.category(), kit::SmartCategory::screenshots);
    // The number 5 is not a string, so it counts as no reason, and the earlier text does not carry
    // over.
    EXPECT_FALSE(photos.proposal()->reason);
}

}  // namespace
}  // namespace kelvo::app
