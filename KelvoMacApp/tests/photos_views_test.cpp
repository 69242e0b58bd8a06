// The photos views: the page's forms, meta line and keys, the preview's
// steps, the texts of cards and bars, the thumbnail cache, the badge and the
// deletion question asked from the deleting thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "KelvoMacApp/app/alert_prompter.h"
#include "KelvoMacApp/pages/photos/card_overlays.h"
#include "KelvoMacApp/pages/photos/category_tabs.h"
#include "KelvoMacApp/pages/photos/group_row.h"
#include "KelvoMacApp/pages/photos/photo_inspector.h"
#include "KelvoMacApp/pages/photos/photo_list_view.h"
#include "KelvoMacApp/pages/photos/photo_preview.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/photos_keys.h"
#include "KelvoMacApp/pages/photos/photos_page.h"
#include "KelvoMacApp/pages/photos/photos_texts.h"
#include "KelvoMacApp/pages/photos/register_photos.h"
#include "KelvoMacApp/pages/storage/node_inspector.h"
#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/painted_button.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/sidekick/sidekick_corner.h"
#include "KelvoMacApp/sidekick/sidekick_pill.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/photos_widget_fixture.h"
#include "KelvoMacCore/format.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace kelvo::app {
namespace {

using testing::waitUntil;
namespace values = platform::photo_values;

// The print of the first group. Its 1.0 stands at index 7, away from the second group's at index
// 33, so the two vectors have nothing in common.
const std::vector<float> kTwin = [] {
    std::vector<float> print(64, 0.0f);
    print[7] = 1.0f;
    return print;
}();

// The photos views on fakes: twins a1, a2 and a3 (one group), b1 and b2 (a
// second group) and a screenshot.
struct PhotosViews : testing::PhotosWidgetFixture {
    // The a photos lie within 1.5 seconds, the b photos within one, and 9000 seconds separate the
    // groups. Each group also has its own print, so neither time nor looks can join them.
    PhotosViews() {
        for (auto [id, at] : {std::pair{"a1", 0.0}, {"a2", 1.0}, {"a3", 1.5}, {"b1", 9000.0}, {"b2", 9001.0}})
            add(id, at, 2'000'000);
        add("shot", 20000, 500'000, platform::MediaType::image, values::kSubtypeScreenshot);
        std::vector<float> other(64, 0.0f);
        other[33] = 1.0f;
        analysis.prints = {{"a1", kTwin}, {"a2", kTwin}, {"a3", kTwin}, {"b1", other}, {"b2", other}};
        analysis.everyPhoto = true;
    }
    // The tests call build() first, which makes the model this reads.
    PhotosModel& photos() { return model->photos(); }
    // A failed assertion here ends just this function, and the calling test runs on. The events
    // are drained so that views already on screen have taken in the report before a test reads
    // them.
    void scan() {
        photos().scan();
        ASSERT_TRUE(waitUntil([&] { return photos().state().isDone(); }));
        testing::drainEvents();
    }
    // The scanned library's page on its duplicates tab, shown at a usual size.
    std::unique_ptr<PhotosPage> duplicatesPage() {
        auto& context = build();
        scan();
        // Set after the scan, when the duplicates exist and the category has something to show.
        photos().setCategory(kit::SmartCategory::duplicates);
        auto page = std::make_unique<PhotosPage>(context, *thumbnails);
        page->resize(740, 760);
        page->show();
        // Layout and painting are done through events, so positions and strips can be relied on
        // after this.
        testing::drainEvents();
        return page;
    }
};

TEST(PhotosPageForms, FollowThePermissionAndTheScan) {
    struct Case {
        platform::Authorization status;
        // Null stands for the form that invites a first scan, which is what limited access leads
        // to here.
        const char* title;
    };
    for (Case c : {Case{platform::Authorization::notDetermined, "Clean up your photo library"},
                   Case{platform::Authorization::restricted, "Kelvo can't see your photos"},
                   Case{platform::Authorization::limited, nullptr}}) {
        PhotosViews f;
        // Set before build(), so the model and the page see this permission from the start.
        f.library.status = c.status;
        f.storeOpens = false;  // no scan runs: the first-scan placeholder stays
        auto& context = f.build();
        PhotosPage page(context, *f.thumbnails);
        page.show();
        testing::drainEvents();
        // Without a scan there are no counts to give, so the header falls back to this general
        // text whatever the permission is.
        EXPECT_EQ(page.findChild<PageHeader*>()->meta(), "Your photo library");
        bool found = false;
        // Searches the shown form alone. The page may hold the other forms too, and a match in one
        // of those would prove nothing.
        for (auto* label : page.shownForm()->findChildren<QLabel*>())
            found |= label->text() == (c.title ? c.title : "Scan your library");
        EXPECT_TRUE(found) << static_cast<int>(c.status);
    }
}

TEST(PhotosPageForms, DeniedOpensTheSettingsAddressWhichStartsNothing) {
    PhotosViews f;
    f.library.status = platform::Authorization::denied;
    auto& context = f.build();
    PhotosPage page(context, *f.thumbnails);
    page.show();
    testing::drainEvents();
    // If no button has this text nothing is clicked, and the comparison below fails on the empty
    // list.
    for (auto* button : page.shownForm()->findChildren<QAbstractButton*>())
        if (button->text() == "Open Settings") button->click();
    // Comparing the whole list makes sure that one address was opened, once.
    EXPECT_EQ(f.workspace.opened, std::vector<std::string>{PhotosModel::kPrivacySettingsAddress});
}

// The page, its inspector, its bars and the storage map's note name this
// system's photo library, and say deleted photos end up in the Trash.
TEST(PhotosPageTexts, NameThePhotoLibraryAndWhereDeletedPhotosEndUp) {
    PhotosViews f;
    auto& context = f.build();
    PhotosPage page(context, *f.thumbnails);
    PhotoInspector inspector(context, *f.thumbnails);
    std::vector<std::string> texts;
    // findChildren() returns hidden widgets as well, so the texts of forms and bars that aren't on
    // screen are checked too.
    for (QWidget* root : {static_cast<QWidget*>(&page), static_cast<QWidget*>(&inspector)}) {
        for (auto* label : root->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
        for (auto* button : root->findChildren<QAbstractButton*>()) texts.push_back(button->text().toStdString());
    }
    // These texts need a selection, a past deletion or a map node to appear, so they are made
    // directly instead of being looked for in widgets.
    texts.push_back(photos_texts::selectionBytes(1'000'000));
    texts.push_back(photos_texts::lastDeleted({2, 1'000'000}));
    texts.push_back(std::string(*mapKindNote(client::MapNodeKind::photosLibrary)));
    // Words that belong to another system's photo library. None may occur in any collected text,
    // and the failure prints the text that has one.
    for (const auto& text : texts)
        for (const char* foreign : {"in Photos", "Photos keeps", "Photos library", "macOS", "this Mac", "iCloud",
                                    "coming next"})
            EXPECT_EQ(text.find(foreign), std::string::npos) << text;
    // Looks for a phrase inside the texts, since each of these stands within a longer sentence.
    const auto mentions = [&](const std::string& words) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(words) != t.npos; });
    };
    EXPECT_TRUE(mentions("30 days later they move to the Trash"));
    EXPECT_TRUE(mentions("They go to the Trash after 30 days."));
    EXPECT_TRUE(mentions("30 days in Recently Deleted, then the Trash"));
    EXPECT_TRUE(mentions("the Photos page in the sidebar"));
}

// The tabs in a whole window: at 1240 points wide every title shows in full;
// at 1000 x 650 titles may shorten, but every tab stays inside the row.
TEST(PhotosPageTabs, TitlesShowInFullAtTheUsualWindowWidth) {
    // The flag says whether titles must fit whole. At the smaller size just the limits at the end
    // of the loop apply.
    for (auto [width, height, full] : {std::tuple{1240, 800, true}, std::tuple{1000, 650, false}}) {
        SCOPED_TRACE(width);
        PhotosViews f;
        // Counts as wide as a large library's: thousands of photos and gigabytes.
        for (int i = 0; i < 1200; ++i)
            f.add("s" + std::to_string(i), 30000.0 + i, 8'000'000'000 / 1200, platform::MediaType::image,
                  values::kSubtypeScreenshot);
        // The pages are registered before the context is built, the photos views after it because
        // they take the thumbnails that come with it.
        registerPages(f.registry);
        AppContext& context = f.build();
        registerPhotosViews(f.registry, *f.thumbnails);
        f.model->setPage(Page::photos);
        RootWindow window(context);
        window.resize(width, height);
        window.show();
        // Scanned with the window already shown, so the tabs have to make room for counts that
        // arrive late, as they do in use.
        f.scan();
        auto* page = testing::descendant<PhotosPage>(window);
        ASSERT_NE(page, nullptr);
        int tabs = 0;
        for (auto* tab : page->findChildren<QAbstractButton*>()) {
            auto* painted = dynamic_cast<PaintedButton*>(tab);
            // The page has many buttons. The accessible role picks out the tabs, and hidden ones
            // are skipped because their geometry says nothing.
            if (!tab->isVisible() || !painted || painted->accessibleRole() != QAccessible::PageTab) continue;
            ++tabs;
            SCOPED_TRACE(tab->text().toStdString());
            // Measured with the tab's own font role; another weight would give another width and
            // make the comparison below meaningless.
            const int title = QFontMetrics(themeFont(FontRole::bodyEmphasis)).horizontalAdvance(tab->text());
            if (full) {
                // 24 points of the tab's width are padding, so what remains has to hold the title.
                EXPECT_GE(tab->width() - 24, title);
            }
            // Beyond the 24 points of padding more than 20 must be left, so a shortened title
            // still shows something.
            EXPECT_GT(tab->width(), 24 + 20);
            // The tab's right edge, expressed in the page's coordinates, has to stay 16 points
            // inside the page.
            EXPECT_LE(tab->mapTo(page, QPoint(tab->width(), 0)).x(), page->width() - 16);
        }
        // Without this count the loop would also pass if it had found no tab at all.
        EXPECT_EQ(tabs, 5);
    }
}

// Counts give way before titles, widest count first; titles alone too wide
// are cut to one width, the shorter ones kept whole.
TEST(PhotosPageTabs, FitGivesWayCountsFirstThenLongestTitles) {
    // Each row gives one tab's widths from the widest form to the title alone. In full the three
    // need 150 + 100 + 200 = 450, as bare titles 90 + 80 + 120 = 290.
    const std::vector<TabWidths> tabs = {{150, 110, 90}, {100, 90, 80}, {200, 130, 120}};
    struct Case {
        int room;
        std::vector<int> widths;
    };
    // At 400 the third tab drops from 200 to 130, which makes 380. At 350 the first drops to 110,
    // which makes 340, and at 320 to 90. At 290 just the titles are left. Below that they share
    // one limit: 240 gives 80 each, while 260 leaves the second its 80 and splits 180 between the
    // others.
    for (const Case& c : {Case{450, {150, 100, 200}}, Case{400, {150, 100, 130}}, Case{350, {110, 100, 130}},
                          Case{320, {90, 100, 130}}, Case{290, {90, 80, 120}}, Case{240, {80, 80, 80}},
                          Case{260, {90, 80, 90}}}) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(fitTabs(tabs, c.room), c.widths);
    }
}

TEST(PhotosPageMeta, CountsWithoutSingularsAndLeavesLivePhotoBytesOut) {
    PhotosViews f;
    // One video next to the six photos of the fixture, to show that the word stays plural at one.
    f.add("movie", 30000, 5'000'000, platform::MediaType::video);
    f.build();
    f.scan();
    const std::string meta = photos_texts::meta(f.photos());
    // Cut before the byte total, which depends on how sizes are written and isn't what this line
    // checks.
    EXPECT_EQ(meta.substr(0, meta.find(" · ≤")), "6 photos · 1 videos");
    // An empty category shows a bare zero without a size behind it.
    EXPECT_EQ(photos_texts::tabCount(f.photos(), kit::SmartCategory::blurry), "0");
    // Three photos are suggested: two of a1 to a3 and one of b1 and b2. The text is UTF-8 and its
    // dot takes two bytes, so these four characters are five bytes long.
    EXPECT_EQ(photos_texts::tabCount(f.photos(), kit::SmartCategory::duplicates).substr(0, 5), "3 · ")
        << "a group category counts its suggested photos";
    // The cast is needed because the total is signed while the formatter takes an unsigned number.
    EXPECT_EQ(photosBadge(f.photos()), format::bytes(static_cast<std::uint64_t>(f.photos().report()->totalReclaimable())));
}

TEST(PhotosTexts, DurationsSizesAndBanner) {
    // The last second before an hour and the hour itself, where the form gains a third part.
    EXPECT_EQ(photos_texts::duration(3599), "59:59");
    EXPECT_EQ(photos_texts::duration(3600), "1:00:00");
    // Has no date and a size of -5 bytes. Both texts below must show zero instead of a negative
    // size, and both mark it as approximate.
    kit::AssetRecord estimated("e", kit::MediaKind::photo, std::nullopt, 10, 20, 0, -5, false, true, true, false,
                               std::nullopt);
    EXPECT_EQ(photos_texts::cardSize(estimated), "~0 KB");
    EXPECT_EQ(photos_texts::facts(estimated), "Screenshot · 10 × 20 · about 0 KB");
    // For a missing date the card shows a dash to keep its line filled, while the long form gives
    // an empty text.
    EXPECT_EQ(photos_texts::cardDate(&estimated), "—");
    EXPECT_EQ(photos_texts::longDate(&estimated), "");
    // The inspector writes the month in full where a card abbreviates it; both
    // end with the same short time.
    kit::AssetRecord dated("d", kit::MediaKind::photo, kit::Date{1'717'203'600.5}, 10, 20, 0, 5, false, false, true,
                           false, std::nullopt);
    // 1'717'203'600 seconds after the start of 1970 is one o'clock on June 1, 2024 in UTC, and the
    // half second is dropped. The space before AM is the narrow no-break one, so a plain space
    // would not match.
    EXPECT_EQ(photos_texts::cardDate(&dated), "Jun 1, 2024, 1:00\u202FAM");
    EXPECT_EQ(photos_texts::longDate(&dated), "June 1, 2024 at 1:00\u202FAM");
    EXPECT_EQ(photos_texts::proposalBanner({.client = "Claude", .reason = std::nullopt}),
              "Claude selected these for you. Review, then decide.");
    EXPECT_EQ(photos_texts::proposalBanner({.client = "Claude", .reason = "old"}),
              "Claude selected these for you: “old”. Review, then decide.");
    // The client's name and reason come from outside. Line breaks and the character that reverses
    // text direction each become a space, so they can't disturb the banner. The double space is
    // the reason's own space followed by the replaced character.
    EXPECT_EQ(photos_texts::proposalBanner({.client = "Cl\naude", .reason = "two\nlines \u202Eevil"}),
              "Cl aude selected these for you: “two lines  evil”. Review, then decide.");
    // The reason brings its own full stop, so the banner must not add a second one after the
    // quote.
    EXPECT_EQ(photos_texts::proposalBanner({.client = "Claude", .reason = "Exact copies."}),
              "Claude selected these for you: “Exact copies.” Review, then decide.");
}

TEST(PhotosKeys, MoveStopAtTheEndsAndMarkOnlyWhatIsFocused) {
    PhotosViews f;
    auto& context = f.build();
    f.scan();
    auto& photos = f.photos();
    const auto ids = photos.ids(photos.category());
    // The three a photos and the two b photos: the keys walk through both groups as one list.
    ASSERT_EQ(ids.size(), 5u);
    // False means the key was not taken, which leaves it free for others.
    EXPECT_FALSE(handlePhotosKey(photos, "x")) << "nothing focused";
    EXPECT_TRUE(handlePhotosKey(photos, "k"));
    EXPECT_EQ(photos.focused(), ids.back()) << "k with nothing focused takes the last";
    EXPECT_TRUE(handlePhotosKey(photos, "j"));
    EXPECT_EQ(photos.focused(), ids.back()) << "j stops at the end";

    PhotosPage page(context, *f.thumbnails);
    page.show();
    testing::drainEvents();
    const auto before = photos.selection();
    // The key code is the same as for the lower-case letter, so it is the text that decides.
    EXPECT_FALSE(page.handleKey(Qt::Key_X, "X", false)) << "upper case does nothing";
    EXPECT_TRUE(page.handleKey(Qt::Key_X, "x", false));
    // The last argument marks a repeat. If repeats toggled, holding the key would switch the mark
    // on and off; they are reported as taken so that nothing else acts on them.
    EXPECT_TRUE(page.handleKey(Qt::Key_X, "x", true)) << "a held x is taken but marks once";
    EXPECT_NE(photos.selection(), before);
    EXPECT_TRUE(page.handleKey(Qt::Key_Left, {}, true)) << "arrows repeat";
    // The focus was on the last photo, and one step to the left puts it on the one before.
    EXPECT_EQ(photos.focused(), ids[ids.size() - 2]);
    EXPECT_TRUE(page.handleKey(Qt::Key_Space, " ", false));
    EXPECT_EQ(photos.preview(), photos.focused());
    // The preview is built when the page hears of the model's change, which takes a turn of the
    // event loop.
    testing::drainEvents();
    EXPECT_NE(page.preview(), nullptr) << "the preview lies over the page";
}

// The tabs are one Tab stop, the shown category's: ← and → choose the
// neighbour and take the focus along; screen readers read which is selected.
TEST(PhotosTabKeys, ArrowsChooseTheNeighbourAndTheSelectedTabIsExposed) {
    PhotosViews f;
    registerPages(f.registry);
    AppContext& context = f.build();
    PhotosPage page(context, *f.thumbnails);
    page.resize(1240, 800);
    page.show();
    f.scan();
    QApplication::setActiveWindow(&page);
    // Keyboard focus is given to widgets of the active window, so the focus checks below would
    // fail before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto tabs = testing::descendants<CategoryTab>(page);
    // The search returns tabs in the order of the widget tree, while "neighbour" in this test
    // means the one beside it on screen.
    std::ranges::sort(tabs, {}, [](CategoryTab* tab) { return tab->x(); });
    ASSERT_GE(tabs.size(), 2u);
    // Lists the tabs that Tab can reach. There should be one at any time, and it should move with
    // the category.
    auto stops = [&] {
        std::vector<kit::SmartCategory> taking;
        for (CategoryTab* tab : tabs)
            if (tab->focusPolicy() & Qt::TabFocus) taking.push_back(tab->category());
        return taking;
    };
    // Asks the accessibility interface, as a screen reader would, and not the tab's own idea of
    // its state.
    auto selected = [&](CategoryTab* tab) { return QAccessible::queryAccessibleInterface(tab)->state().selected; };
    ASSERT_EQ(f.photos().category(), tabs[0]->category());
    EXPECT_EQ(stops(), std::vector{tabs[0]->category()});
    EXPECT_TRUE(selected(tabs[0]));
    EXPECT_FALSE(selected(tabs[1]));

    tabs[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tabs[0], Qt::Key_Right);
    // The category changes in the model, and the tabs follow it through events.
    testing::drainEvents();
    EXPECT_EQ(f.photos().category(), tabs[1]->category());
    EXPECT_EQ(QApplication::focusWidget(), tabs[1]);
    EXPECT_EQ(stops(), std::vector{tabs[1]->category()});
    EXPECT_TRUE(selected(tabs[1]));
    EXPECT_FALSE(selected(tabs[0]));
    // End jumps to the last tab however many lie between.
    QTest::keyClick(tabs[1], Qt::Key_End);
    testing::drainEvents();
    EXPECT_EQ(f.photos().category(), tabs.back()->category());
    // The tab is already selected here. A button that simply toggled would lose its selection on
    // this click.
    QTest::mouseClick(tabs.back(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_TRUE(selected(tabs.back())) << "a click on the shown tab keeps it selected";
}

// The preview's painted caption and key hints are read too.
TEST(PhotosPreview, ScreenReadersHearTheCaptionAndTheKeys) {
    PhotosViews f;
    f.build();
    f.scan();
    auto& photos = f.photos();
    // Set before the preview is made, so its first caption and description already belong to this
    // photo.
    photos.setPreview(photos.ids(photos.category()).front());
    PhotoPreview preview(*f.theme, photos, *f.thumbnails, nullptr);
    testing::drainEvents();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&preview);
    const auto& record = photos.records().at(*photos.preview());
    const QString name = face->text(QAccessible::Name);
    // The dimensions are taken from the record through the same function that writes the caption,
    // so the check doesn't depend on the fixture's sizes.
    EXPECT_TRUE(name.contains(" · " + QString::fromStdString(photos_texts::dimensions(record)) + ". ")) << name.toStdString();
    EXPECT_TRUE(name.endsWith("Escape closes, the left and right arrows step, X marks or unmarks")) << name.toStdString();
    // The first photo isn't among the ones the scan suggested for deletion, so its state reads as
    // kept.
    EXPECT_EQ(face->text(QAccessible::Description), "Kept");
}

TEST(PhotosPreview, StepsInMembersOrderAndStopsAtTheEnds) {
    PhotosViews f;
    f.build();
    f.scan();
    auto& photos = f.photos();
    const auto ids = photos.ids(photos.category());
    photos.setPreview(ids.front());
    // False tells the caller that nothing moved. The preview stays on the first photo instead of
    // going round to the last.
    EXPECT_FALSE(stepPreview(photos, -1));
    EXPECT_EQ(photos.preview(), ids.front());
    EXPECT_EQ(photos.focused(), ids.front()) << "the focus follows even at the end";
    // The walk goes from the last photo of the first group straight to the first of the second, as
    // ids() lists both in a row.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        EXPECT_TRUE(stepPreview(photos, 1));
        EXPECT_EQ(photos.preview(), ids[i]);
    }
    EXPECT_FALSE(stepPreview(photos, 1));
    photos.setPreview("shot");  // not in this category: the arrows do nothing
    EXPECT_FALSE(stepPreview(photos, 1));
    EXPECT_EQ(photos.preview(), "shot");
}

TEST(PhotosLivePhotos, NoMarksFromKeysOrPreview) {
    PhotosViews f;
    f.build();
    f.scan();
    auto& photos = f.photos();
    photos.clearSelection();
    // Proposes no photos, so the selection stays empty, but moves the model to live photos, where
    // marks aren't allowed.
    photos.propose({}, kit::SmartCategory::livePhotos, {.client = "agent", .reason = std::nullopt});
    // With a photo in focus, the missing focus can't be the reason why the key marks nothing.
    photos.setFocused("a1");
    handlePhotosKey(photos, "x");
    EXPECT_TRUE(photos.selection().empty());
}

TEST(PhotoThumbnailsCache, KeysByWholePointsAndNeverKeepsAMiss) {
    PhotosViews f;
    f.build();
    // 4 x 4 pixels of three bytes each make the 48 bytes. There is a picture for a1 alone, so
    // requests for a2 come back empty.
    f.library.images["a1"] = platform::PhotoImage{4, 4, std::vector<std::uint8_t>(48, 200)};
    auto& thumbnails = *f.thumbnails;
    // The side is cut to whole points, not rounded: 220.9 becomes 220, so tiny differences in
    // layout share one entry.
    EXPECT_EQ(PhotoThumbnails::key("X", 220.9, false), "X#220#false");
    const auto ask = [&](const std::string& id, double side, bool network) {
        // Two layers: the outer one says whether an answer came, the inner one whether it held a
        // picture. With a single one a miss would look like an answer still on its way.
        std::optional<std::optional<QImage>> answer;
        thumbnails.image(id, side, network).then([&](std::optional<QImage> image) { answer = image; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::nullopt);
    };
    EXPECT_TRUE(ask("a1", 220, false));
    EXPECT_TRUE(ask("a1", 220.9, false));
    EXPECT_EQ(thumbnails.requests(), 1) << "220.9 is 220";
    EXPECT_TRUE(ask("a1", 220, true));
    EXPECT_EQ(thumbnails.requests(), 2) << "the network flag is its own entry";
    EXPECT_FALSE(ask("a2", 220, false));
    EXPECT_FALSE(ask("a2", 220, false));
    // Two requests for a1 and two for a2. A miss that was kept would have left the number at
    // three, and a picture arriving later would not be seen.
    EXPECT_EQ(thumbnails.requests(), 4) << "misses are not cached";
    // Two entries, with and without the network, of 4 x 4 pixels at four bytes each: 128 bytes.
    // The cost follows the image as it is kept, not the three bytes per pixel of the source.
    EXPECT_EQ(thumbnails.cacheCost(), 2 * 4 * 4 * 4);
}

// A new list of cards is followed by photo id: removals, moves and inserts,
// never a reset, so the card a view holds stays held.
// A card says what it is before its date.
TEST(PhotoCards, ScreenReadersHearAPhotoAndItsDate) {
    PhotosViews f;
    f.build();
    f.scan();
    PhotoItems items(f.photos(), *f.thumbnails);
    items.setItems({{"a1", CardRole::single}});
    const QString date = items.index(0).data(Qt::DisplayRole).toString();
    // An empty date would let the next check pass without showing that a date is read out.
    EXPECT_FALSE(date.isEmpty());
    EXPECT_EQ(items.index(0).data(Qt::AccessibleTextRole).toString(), "Photo, " + date);
}

TEST(PhotoCards, ANewListIsFollowedByIdNeverAReset) {
    PhotosViews f;
    f.build();
    PhotoItems items(f.photos(), *f.thumbnails);
    items.setItems({{"a1", CardRole::keeper}, {"a2", CardRole::member}, {"a3", CardRole::single}});
    // The spies are made after the first list is set, so filling the empty model isn't counted.
    QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&items, &QAbstractItemModel::rowsMoved);
    // A persistent index follows its row through removals and moves, while a reset would make it
    // invalid.
    const QPersistentModelIndex a2 = items.index(1);
    // a1 goes, a3 moves in front of a2, and b1 is added at the end. From a1, a2, a3 that makes a2,
    // a3, then a3, a2, then a3, a2, b1.
    items.setItems({{"a3", CardRole::single}, {"a2", CardRole::member}, {"b1", CardRole::single}});
    EXPECT_EQ(items.rowOf("a3"), 0);
    EXPECT_EQ(items.rowOf("b1"), 2);
    // Row 1 as before, but by way of row 0 after a1 was removed.
    EXPECT_EQ(a2.row(), 1);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST(PhotoThumbnailsCache, CardFacesOfEveryViewCountOnceInTheLimit) {
    PhotosViews f;
    f.build();
    f.scan();
    f.library.images["a1"] = platform::PhotoImage{4, 4, std::vector<std::uint8_t>(48, 200)};
    PhotoItems items(f.photos(), *f.thumbnails);
    items.setItems({{"a1", CardRole::single}});
    PhotoListView first(PhotoListView::Shape::strip, *f.theme, f.photos(), *f.thumbnails);
    PhotoListView second(PhotoListView::Shape::strip, *f.theme, f.photos(), *f.thumbnails);
    // Both views use the same model and the same thumbnails, so whatever one of them draws is
    // there for the other.
    for (auto* view : {&first, &second}) {
        view->setModel(&items);
        view->resize(400, PhotoListView::stripHeight());
    }
    (void)first.grab();  // asks for the picture
    ASSERT_TRUE(waitUntil([&] { return f.thumbnails->cached("a1", PhotoItems::kCardSide, false).has_value(); }));
    (void)first.grab();
    (void)second.grab();
    testing::drainEvents();
    // The picture as kept, four bytes for each of its 16 pixels.
    const qint64 picture = 4 * 4 * 4;
    // A card's drawn face, 170 points square at four bytes a pixel, which is 115'600 bytes. If
    // each view kept its own faces, the sum below would hold more than two of them.
    const qint64 face = 170 * 170 * 4;
    EXPECT_EQ(f.thumbnails->cacheCost(), picture + 2 * face)
        << "the picture, the symbol's face shown while it came and the picture's face, once for both views";
}

TEST(PhotoThumbnailsCache, GivesFreePagesBackOncePer32MiBLetGo) {
    PhotosViews f;
    QThreadPool pool;
    // Atomic because the callback may run on one of the pool's threads while the test reads the
    // count on its own.
    std::atomic<int> givenBack = 0;
    // Made apart from the fixture's thumbnails, so the test owns the pool and can count the calls.
    PhotoThumbnails thumbnails(f.library, pool, 1.0, [&givenBack] { ++givenBack; });
    const auto keep = [&](int index) {
        QPixmap face(1024, 1024);  // 4 MiB
        thumbnails.keepFace(QString::number(index), {face, false});
        // Waits for the pool after each face, so a callback started by this one is counted before
        // the next check.
        pool.waitForDone();
    };
    for (int index = 0; index < 8; ++index) keep(index);
    EXPECT_EQ(givenBack, 0) << "filling the faces' 32 MiB lets nothing go";
    // Seven further faces push out seven old ones, 7 x 4 = 28 MiB, one face short of the next
    // callback.
    for (int index = 8; index < 15; ++index) keep(index);
    EXPECT_EQ(givenBack, 0) << "28 MiB let go";
    keep(15);
    EXPECT_EQ(givenBack, 1) << "32 MiB let go";
    // The same key eight times: the cache doesn't grow, but eight faces of 4 MiB are let go,
    // another 32 MiB in all.
    for (int index = 0; index < 8; ++index) keep(15);  // replacing a face lets the old one go
    EXPECT_EQ(givenBack, 2);
}

// A wide picture's card shows its centred square, first unfiltered, then filtered.
TEST(PhotoCards, FaceShowsTheCentredSquareOfTheirPicture) {
    PhotosViews f;
    f.build();
    f.scan();
    // 6 x 4: the outer columns red, the four middle ones blue (BGR).
    std::vector<std::uint8_t> bgr;
    // Built row by row with blue first. The square in the middle of 6 x 4 is columns 1 to 4, which
    // are all blue, so any red on the card means that the cut is wrong.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool edge = x == 0 || x == 5;
            bgr.insert(bgr.end(), {static_cast<std::uint8_t>(edge ? 0 : 255), 0, static_cast<std::uint8_t>(edge ? 255 : 0)});
        }
    f.library.images["a1"] = platform::PhotoImage{6, 4, bgr};
    PhotoItems items(f.photos(), *f.thumbnails);
    items.setItems({{"a1", CardRole::single}});
    PhotoListView strip(PhotoListView::Shape::strip, *f.theme, f.photos(), *f.thumbnails);
    strip.setModel(&items);
    strip.resize(400, PhotoListView::stripHeight());
    (void)strip.grab();  // asks for the picture
    ASSERT_TRUE(waitUntil([&] { return f.thumbnails->cached("a1", PhotoItems::kCardSide, false).has_value(); }));
    // Counts clearly red and clearly blue pixels. The thresholds leave out blended edges and the
    // theme's own colours, so the totals stand for the picture.
    const auto colours = [&] {
        const QImage shown = strip.grab().toImage();
        int red = 0, blue = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 200 && c.blue() < 60;
                blue += c.blue() > 200 && c.red() < 60;
            }
        return std::pair{red, blue};
    };
    const auto [roughRed, roughBlue] = colours();
    EXPECT_EQ(roughRed, 0) << "the sides cut off";
    // The card is 170 points square, or 28'900 pixels. Rounded corners take some of these, and
    // 25'600 is low enough to allow for that but too high for a face that is only partly filled.
    EXPECT_GT(roughBlue, 160 * 160) << "the square filled";
    EXPECT_LT(roughBlue, 170 * 170) << "its corners rounded";
    // The first drawing takes the quick way. The smoother face is made once the event loop has
    // nothing else to do, and must show the same square.
    testing::drainEvents();  // filtered while idle
    const auto [red, blue] = colours();
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 160 * 160);
}

// A kept overlay copied onto a card covers what drawing it in place covers,
// on a plain and a doubled screen.
TEST(PhotoCards, OverlaysLookAsDrawnInPlace) {
    const QFont font = themeFont(FontRole::captionEmphasis);
    const QColor accent(10, 132, 255);
    const QColor fill(0, 200, 83, 204);
    CardOverlays overlays(font);
    const QString text = "Keep";
    const QFontMetricsF metrics(font);
    // The badge leaves 12 points beside the text and 4 above and below in total. The overlay has
    // to come to the same size for the comparison to line up.
    const qreal badgeWidth = metrics.horizontalAdvance(text) + 12, badgeHeight = metrics.height() + 4;
    for (const qreal ratio : {1.0, 2.0}) {
        // The image has 200 x ratio pixels a side and carries the ratio, so the same drawing
        // coordinates work on both screens.
        const auto canvas = [&] {
            QImage image(static_cast<int>(200 * ratio), static_cast<int>(200 * ratio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(40, 40, 40));
            return image;
        };
        struct Case {
            const char* name;
            std::function<void(QPainter&)> kept;
            std::function<void(QPainter&)> inPlace;
        };
        // Each pair draws at the same place. The ring's pen is 2 wide and centred on its line, so
        // a rectangle from 11 to 179 paints from 10 to 180, which is the area of the 170-point
        // overlay put at 10.
        const std::vector<Case> cases = {
            {"ring", [&](QPainter& p) { p.drawPixmap(QPointF(10, 10), overlays.ring(170, accent, ratio)); },
             [&](QPainter& p) {
                 p.setPen(QPen(accent, 2));
                 p.drawRoundedRect(QRectF(11, 11, 168, 168), 7, 7);
             }},
            {"shade", [&](QPainter& p) { p.drawPixmap(QPointF(10, 10), overlays.shade(170, QColor(0, 0, 0, 89), ratio)); },
             [&](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(0, 0, 0, 89));
                 p.drawRoundedRect(QRectF(10, 10, 170, 170), 8, 8);
             }},
            {"badge",
             [&](QPainter& p) {
                 const CardOverlays::Layer badge = overlays.badge(text, fill, ratio);
                 EXPECT_DOUBLE_EQ(badge.width, badgeWidth);
                 p.drawPixmap(QPointF(16, 16), badge.pixmap);
             },
             [&](QPainter& p) {
                 const QRectF box(16, 16, badgeWidth, badgeHeight);
                 p.setPen(Qt::NoPen);
                 p.setBrush(fill);
                 p.drawRoundedRect(box, badgeHeight / 2, badgeHeight / 2);
                 p.setFont(font);
                 p.setPen(Qt::white);
                 p.drawText(box, Qt::AlignCenter, text);
             }},
        };
        for (const Case& c : cases) {
            QImage kept = canvas(), inPlace = canvas();
            {
                // The inner block ends the painter before the image is replaced; a painter must
                // not be active on an image that is being reassigned.
                QPainter painter(&kept);
                c.kept(painter);  // made
            }
            // A fresh canvas, so the comparison sees one copy from the cache and not a
            // half-transparent layer put on top of another.
            kept = canvas();
            {
                QPainter painter(&kept);
                c.kept(painter);  // copied from the cache
            }
            {
                QPainter painter(&inPlace);
                // Needed for the direct drawing, whose rounded edges would otherwise be jagged.
                // The overlays are plain copies and don't need it.
                painter.setRenderHint(QPainter::Antialiasing);
                c.inPlace(painter);
            }
            // Holds the largest difference in a single colour channel over all pixels, so one
            // misplaced edge is enough to fail and can't be averaged away.
            int worst = 0;
            for (int y = 0; y < kept.height(); ++y)
                for (int x = 0; x < kept.width(); ++x) {
                    const QRgb a = kept.pixel(x, y), b = inPlace.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            // A small difference is allowed, because blending through an intermediate pixmap
            // rounds the colours once more than drawing in place.
            EXPECT_LE(worst, 8) << c.name << " at ratio " << ratio;
        }
    }
}

// Rows far from view hold no strip: 42 groups, a few screens of them.
TEST(PhotosGroupRows, OnlyRowsInOrNearViewHoldStrips) {
    PhotosViews f;
    // The positions that the fixture's two groups leave free, 62 of the 64. Each new pair gets one
    // of its own, so no two groups look alike.
    std::vector<int> unused;
    for (int i = 0; i < 64; ++i)
        if (i != 7 && i != 33) unused.push_back(i);
    // The two photos of a pair are one second apart and the pairs 1000 seconds, later than
    // anything in the fixture.
    for (int i = 0; i < 40; ++i) {
        std::vector<float> print(64, 0.0f);
        print[unused[i]] = 1.0f;
        const std::string id = "g" + std::to_string(i);
        f.add(id + "a", 100'000 + i * 1000.0);
        f.add(id + "b", 100'001 + i * 1000.0);
        f.analysis.prints[id + "a"] = print;
        f.analysis.prints[id + "b"] = print;
    }
    auto page = f.duplicatesPage();
    auto& photos = f.photos();
    std::vector<GroupRow*> rows;
    for (auto* widget : page->findChildren<QWidget*>())
        if (auto* row = dynamic_cast<GroupRow*>(widget)) rows.push_back(row);
    // The 40 pairs added here and the fixture's two groups.
    ASSERT_EQ(rows.size(), 42u);
    // Strips are made and dropped through events after a scroll, so these are drained before the
    // count.
    const auto withStrips = [&] {
        testing::drainEvents();
        return std::count_if(rows.begin(), rows.end(), [](GroupRow* row) { return row->strip() != nullptr; });
    };
    EXPECT_GT(withStrips(), 0);
    EXPECT_LT(withStrips(), 10);
    EXPECT_NE(rows.front()->strip(), nullptr);
    EXPECT_EQ(rows.back()->strip(), nullptr);

    // The page can have more than one scroll area, and the visible one is the list of groups.
    QScrollBar* bar = nullptr;
    for (auto* area : page->findChildren<QScrollArea*>())
        if (area->isVisible()) bar = area->verticalScrollBar();
    ASSERT_NE(bar, nullptr);
    // Jumps to the end in one step, so the first rows are far out of view and the last ones must
    // get their strips.
    bar->setValue(bar->maximum());
    EXPECT_LT(withStrips(), 10);
    EXPECT_EQ(rows.front()->strip(), nullptr) << "let go far out of view";
    EXPECT_NE(rows.back()->strip(), nullptr);
    // Counts the widgets themselves: a strip that a row had let go of but that still existed would
    // make the total too high.
    EXPECT_EQ(page->findChildren<PhotoListView*>().size(), static_cast<qsizetype>(withStrips() + 1))
        << "the strips left are gone, beside the page's grid";

    // Back at the top, the last row has no strip again, so the key below can't rely on one that is
    // already there.
    bar->setValue(0);
    const auto ids = photos.ids(kit::SmartCategory::duplicates);
    photos.setFocused(ids[ids.size() - 2]);
    EXPECT_TRUE(page->handleKey(Qt::Key_Down, {}, false));
    EXPECT_EQ(photos.focused(), ids.back());
    // The focused card lies in a row that had nothing to show it in, so the page has to scroll
    // there and make the strip.
    EXPECT_NE(rows.back()->strip(), nullptr) << "a card focused by key is scrolled to, strip and all";
}

// The groups' "Keep all" buttons are in the photo area, above the delete bar:
// Tab reaches them first.
TEST(PhotosGroupRows, TabGoesThroughEachKeepAllBeforeTheDeleteBar) {
    PhotosViews f;
    auto page = f.duplicatesPage();
    // The search begins at the photo area, found by the name it gives to screen readers, so the
    // order is the one met after leaving it.
    QWidget* area = nullptr;
    for (auto* widget : page->findChildren<QWidget*>())
        if (widget->accessibleName() == "Photos") area = widget;
    ASSERT_NE(area, nullptr);
    std::vector<QString> stops;
    // The focus chain is a ring, so the walk ends when it is back at its start. Widgets outside
    // the page are passed over.
    for (QWidget* next = area->nextInFocusChain(); next != area; next = next->nextInFocusChain())
        if (auto* button = qobject_cast<QAbstractButton*>(next); button && page->isAncestorOf(button))
            if (button->text() == "Keep all" || button->text() == "Move to Recently Deleted") stops.push_back(button->text());
    // One button for each of the two groups, then the bar's. A bar met first would put deletion
    // before the choice to keep.
    EXPECT_EQ(stops, (std::vector<QString>{"Keep all", "Keep all", "Move to Recently Deleted"}));
}

TEST(PhotosDeletionQuestion, AskedFromTheDeletingThreadWithCancelAsDefault) {
    platform::RecordingAlerts alerts;
    // Lives on this thread and so ties the question to it, whichever thread asks.
    QObject gui;
    auto prompter = alertPrompter(alerts, &gui);
    // Returns at once with a refusal. The answer can come only through this thread's event loop,
    // so waiting here would never end.
    EXPECT_FALSE(prompter("on the GUI thread")) << "never waits on the thread that must answer";
    for (auto [button, expected] : {std::pair{"Cancel", false}, std::pair{"Delete", true}}) {
        // Asked from another thread, which waits for the answer while this one keeps its event
        // loop running in waitUntil() and shows the question.
        auto answer = std::async(std::launch::async, [&] { return prompter("Delete 3 items from the photo library?"); });
        ASSERT_TRUE(waitUntil([&] { return alerts.isAsking(); }));
        EXPECT_EQ(alerts.question.buttons, (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_EQ(alerts.question.buttons[alerts.question.defaultButton], "Cancel");
        // The same button is the default and the one for cancelling, so neither Return nor Escape
        // deletes anything.
        EXPECT_EQ(alerts.question.cancelButton, alerts.question.defaultButton);
        alerts.press(button);
        // get() returns when the asking thread has its answer, so the round ends before the next
        // question is put.
        EXPECT_EQ(answer.get(), expected) << button;
    }
}

// The pill stands in its strip under the page and the card above the delete
// bar while it shows, so neither hides "Move to Recently Deleted"; without
// the bar the card keeps the page area's bottom.
TEST(PhotosPageCorner, StandsAboveTheDeleteBarWhileItShows) {
    PhotosViews f;
    registerPages(f.registry);
    AppContext& context = f.build();
    registerPhotosViews(f.registry, *f.thumbnails);
    registerSidekickViews(f.registry);
    f.model->setPage(Page::photos);
    RootWindow window(context);
    window.resize(1000, 650);
    window.show();
    f.scan();
    auto* page = testing::descendant<PhotosPage>(window);
    ASSERT_NE(page, nullptr);
    QAbstractButton* move = nullptr;
    for (auto* button : page->findChildren<QAbstractButton*>())
        if (button->text() == "Move to Recently Deleted") move = button;
    ASSERT_NE(move, nullptr);
    // All positions are turned into the window's coordinates, because the page, the bar and the
    // corner have different parents.
    auto bottomOf = [&](QWidget* shown) { return shown->mapTo(&window, QPoint(0, shown->height())).y(); };
    auto inWindow = [&](QWidget* shown) { return QRect(shown->mapTo(&window, QPoint(0, 0)), shown->size()); };
    // Looked up anew on each use, so a check never holds on to a corner that a change of mode has
    // replaced.
    auto corner = [&] { return testing::descendant<SidekickCorner>(window); };
    f.photos().clearSelection();  // the scan's own picks
    testing::drainEvents();
    ASSERT_NE(corner()->pill(), nullptr);
    EXPECT_GT(corner()->pill()->mapTo(&window, QPoint(0, 0)).y(), bottomOf(page)) << "no bar: under the page";

    // The selection is empty at this point, so this marks all photos of the category and brings up
    // the delete bar.
    f.photos().selectAll(f.photos().ids(f.photos().category()));
    testing::drainEvents();
    ASSERT_TRUE(move->isVisible());
    // The bar is the third parent above its button, so a change in the nesting of its layout has
    // to be followed here.
    QWidget* bar = move->parentWidget()->parentWidget()->parentWidget();
    int barTop = bar->mapTo(&window, QPoint(0, 0)).y();
    EXPECT_GT(corner()->pill()->mapTo(&window, QPoint(0, 0)).y(), bottomOf(bar)) << "under the bar";
    // Checked as rectangles besides the heights, since what counts is that the pill leaves the
    // button free to click.
    EXPECT_FALSE(inWindow(corner()->pill()).intersects(inWindow(move)));

    f.model->sidekick().setMode(Sidekick::Mode::floating);
    testing::drainEvents();
    ASSERT_NE(corner()->card(), nullptr);
    barTop = bar->mapTo(&window, QPoint(0, 0)).y();  // the page took back the pill's strip
    // The card keeps a gap of 20 points above the bar.
    EXPECT_EQ(barTop - bottomOf(corner()->card()), 20);
    EXPECT_FALSE(inWindow(corner()->card()).intersects(inWindow(move)));
    // From the top of the page to the top of the bar, less 20 points at either end. The card fills
    // this height and doesn't reach behind the bar.
    EXPECT_EQ(corner()->card()->height(), barTop - page->mapTo(&window, QPoint(0, 0)).y() - 40) << "the height left";

    // Closing the card brings the pill back, and clearing the selection hides the bar, so the
    // corner has to follow both changes at once.
    f.model->sidekick().setMode(Sidekick::Mode::closed);
    f.photos().clearSelection();
    testing::drainEvents();
    ASSERT_FALSE(bar->isVisible());
    EXPECT_GT(corner()->pill()->mapTo(&window, QPoint(0, 0)).y(), bottomOf(page)) << "the bar gone, still under the page";
}

}  // namespace
}  // namespace kelvo::app
