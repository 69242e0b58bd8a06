// The pages at 1000 x 650 with the inspector shown, or beside a docked
// assistant, as a person with a small screen meets them: nothing scrolls
// sideways, no control runs over another or out of the page, no control is
// squeezed under its own minimum, and no one-line text, a label's or a
// painted one, is cut without its "…".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/history/register_history.h"
#include "KelvoMacApp/pages/large_files/register_large_files.h"
#include "KelvoMacApp/pages/storage/register_storage.h"
#include "KelvoMacApp/pages/network/register_network.h"
#include "KelvoMacApp/pages/photos/category_tabs.h"
#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/register_photos.h"
#include "KelvoMacApp/pages/security/register_security.h"
#include "KelvoMacApp/pages/uninstaller/register_uninstaller.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_page.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/sidebar_footer.h"
#include "KelvoMacApp/shell/window_layout.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/network_machine.h"
#include "KelvoMacApp/tests/photos_widget_fixture.h"
#include "KelvoMacApp/tests/text_recorder.h"
#include "KelvoMacApp/tests/uninstall_widget_fixture.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "platform/desktop/fakes/manual_timers.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using testing::waitUntil;

// Falls back to the accessible name when a widget has no text of its own, as an icon button may.
// The type name comes from typeid on the object, so it is that of the actual class in the
// compiler's own spelling. The widget must not be null.
QString nameOf(const QWidget* widget) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (text.isEmpty()) text = widget->accessibleName();
    return QString::fromUtf8(typeid(*widget).name()) + " \"" + text + "\"";
}

// Starts at the parent, so a widget does not count as its own ancestor, and ends with false once a
// widget without a parent is reached.
bool isAncestor(const QWidget* older, const QWidget* younger) {
    for (const QWidget* at = younger->parentWidget(); at; at = at->parentWidget())
        if (at == older) return true;
    return false;
}

// The texts `widget` paints itself (its children apart) that are clipped
// with no "…" to say so.
QStringList paintedCuts(QWidget& widget) {
    // The recorder is as large as the widget, so the clipping matches what the screen would show.
    // The empty render flags leave out DrawChildren, which is part of the default; with it, a
    // child's text would be blamed on each of its ancestors as well.
    testing::TextRecorder device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    QStringList cut;
    for (const testing::DrawnText& text : device.texts())
        if (text.cutWithoutEllipsis()) cut << text.text;
    return cut;
}

// What a person would see wrong on `page` as it is laid out now.
std::vector<std::string> layoutFaults(const QWidget& page) {
    // Runs in two passes. The first checks every visible descendant by itself and collects the
    // seen area of buttons, labels and combo boxes in page coordinates; the second compares those
    // areas pair by pair. The page must already be shown and laid out, as hidden widgets are
    // skipped and an unshown page would pass without being measured.
    std::vector<std::string> faults;
    auto fault = [&](const QWidget* widget, const QString& what) {
        faults.push_back((nameOf(widget) + ": " + what).toStdString());
    };
    std::vector<std::pair<const QWidget*, QRect>> parts;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        // Labels are left out here because their text is measured against the font further down;
        // checking both ways would report one fault twice.
        if (!qobject_cast<const QLabel*>(widget))
            for (const QString& cut : paintedCuts(*widget)) fault(widget, "paints \"" + cut + "\" cut without an ellipsis");
        // The range is tested and not the bar's visibility, so a page that hides its scroll bar
        // but can still be moved sideways is caught.
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget))
            if (area->horizontalScrollBar()->maximum() > 0) fault(widget, "scrolls sideways");
        // The first row stands for the list. QRect::right() is the last pixel inside, so in a
        // viewport 300 wide a row ending at 299 fits and one ending at 300 is a fault; that is why
        // the test uses >=.
        if (const auto* list = qobject_cast<const QListView*>(widget);
            list && list->model() && list->model()->rowCount())
            if (list->visualRect(list->model()->index(0, 0)).right() >= list->viewport()->width())
                fault(widget, "rows wider than the list");
        // The checks above apply to every visible widget, those below just to these controls;
        // plain containers may overlap their contents by design.
        const bool part = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
                          qobject_cast<const QComboBox*>(widget);
        if (!part) continue;
        // Mapped to the page because widgets sit in different parents, and their own positions
        // could not be compared with each other or with the page's width.
        const QRect box(widget->mapTo(&page, QPoint(0, 0)), widget->size());
        if (box.left() < 0 || box.right() >= page.width()) fault(widget, "out of the page");
        // A layout given too little room can set a widget narrower than this hint, and then its
        // content no longer fits even though it lies inside the page.
        if (widget->width() < widget->minimumSizeHint().width()) fault(widget, "squeezed under its minimum");
        // Wrapped labels go onto another line instead of being cut, and markup in rich text would
        // be measured as if it were shown. The remaining labels are measured line by line, and a
        // line ending in "…" already says that it was shortened.
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label && !label->wordWrap() && label->textFormat() != Qt::RichText)
            for (const QString& line : label->text().split('\n'))
                if (!line.endsWith(QChar(0x2026)) &&
                    label->contentsRect().width() < label->fontMetrics().horizontalAdvance(line))
                    fault(widget, "cut without an ellipsis");
        // What shows of it: a scrolling list's rows end at its edge.
        const QRect seen = widget->visibleRegion().boundingRect().translated(box.topLeft());
        // A control scrolled wholly out of sight has an empty region and cannot run over anything.
        // Using the seen part also keeps a half-scrolled row from clashing with a button below its
        // list.
        if (!seen.isEmpty()) parts.emplace_back(widget, seen);
    }
    for (std::size_t a = 0; a < parts.size(); ++a)
        for (std::size_t b = a + 1; b < parts.size(); ++b) {
            const auto& [one, oneBox] = parts[a];
            const auto& [other, otherBox] = parts[b];
            // A label inside a button covers part of it on purpose, so nested widgets are passed
            // over. Areas that merely touch do not intersect: pixels 0 to 99 and 100 to 199 share
            // none.
            if (isAncestor(one, other) || isAncestor(other, one) || !oneBox.intersects(otherBox)) continue;
            faults.push_back((nameOf(one) + " runs over " + nameOf(other)).toStdString());
        }
    return faults;
}

// Gathers the faults into one string and compares it with the empty one, so a failure prints the
// whole list. EXPECT lets the test carry on to its next page or tab.
void expectFits(const QWidget& page) {
    std::string all;
    for (const auto& one : layoutFaults(page)) all += "\n  " + one;
    EXPECT_EQ(all, "");
}

// The size is set before showing, so the first layout is already the small one; draining then lets
// pending layout work finish before anything is measured.
void showSmall(RootWindow& window) {
    window.resize(1000, 650);
    window.show();
    drainEvents();
}

// The detail is the same long sentence for every finding, so the rows differ just in what a test
// passes: title, facts, area and severity.
security::Finding finding(std::string id, security::Area area, security::Severity severity, std::string title,
                          std::vector<std::string> facts) {
    return security::Finding{.id = std::move(id),
                             .area = area,
                             .severity = severity,
                             .title = std::move(title),
                             .detail = "Starts every time you log in and doesn't come from your distribution's packages",
                             .facts = std::move(facts),
                             .path = std::nullopt,
                             .actions = {}};
}

TEST(NarrowWindow, SystemJunkRowsFitTheList) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    f.build();
    // A long name and a size in gigabytes compete for the same row, which is where a size would be
    // pushed out or a name cut.
    auto item =
        testing::junkItem("/h/c/an-item-with-a-rather-long-name-from-some-application.cache", 2'000'000'000, true);
    auto caches = testing::junkCategory("caches", client::CategoryGroup::system, {item});
    caches.name = "Caches of applications you no longer use";
    f.scanJunk({caches});
    f.model->setPage(Page::system);
    RootWindow window(*f.context);
    showSmall(window);
    expectFits(*window.pageView());
}

TEST(NarrowWindow, OverviewHistoryStorageAndLargeFilesFit) {
    testing::WidgetFixture f;
    auto map = std::make_shared<testing::FakeMapEngine>();
    const std::string home = std::getenv("HOME");
    // The long names are the point of this tree; the sizes still add up, 8 and 1 billion making
    // the root's 9.
    map->nodes = {
        testing::mapNode(0, std::nullopt, home, 9'000'000'000, client::MapNodeKind::folder, 2),
        testing::mapNode(1, 0, home + "/Installers and disk images of every kind kept for later", 8'000'000'000,
                         client::MapNodeKind::folder, 0),
        testing::mapNode(2, 0, home + "/a-rather-long-file-name-of-a-disk-image-kept-for-later.iso", 1'000'000'000,
                         client::MapNodeKind::file),
    };
    map->walk = client::MapSummary{home, 9'000'000'000, 3, 0, 0, 0, 10, false};
    // Has to come before build(), so that the model is made with the map engine in place.
    f.engine = map;
    registerCleanupViews(f.registry);
    registerHistoryViews(f.registry);
    registerStorageViews(f.registry);
    registerLargeFilesViews(f.registry);
    f.build();
    f.scanJunk({testing::junkCategory("caches", client::CategoryGroup::system,
                                      {testing::junkItem("/h/c/one", 2'000'000'000, true)})});
    f.loadHistory({client::HistoryBatch{"b", 1'765'890'300, "mcp:An agent with a long name of its own", 1'000'000'000,
                                        {{home + "/Downloads/a-rather-long-file-name-of-a-disk-image.iso",
                                          "/trash/x", 1'000'000'000}},
                                        {},
                                        {},
                                        1}});
    f.model->storageMap().scanMap(home);
    // The walk is finished before the window exists, so the storage page is measured with its map
    // and not with progress text.
    ASSERT_TRUE(waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    RootWindow window(*f.context);
    showSmall(window);
    for (Page page : {Page::overview, Page::history, Page::storage, Page::largeFiles}) {
        // expectFits() names widgets but not the page they are on; the trace adds that to a
        // failure.
        SCOPED_TRACE(std::string(enumName(pageNames, page)));
        f.model->setPage(page);
        drainEvents();
        // The page view is asked for anew on every turn, since changing the page may put another
        // widget there.
        expectFits(*window.pageView());
    }
}

TEST(NarrowWindow, SecurityWithAReportFitsTheWidthAndItsSegmentsStayWhole) {
    testing::WidgetFixture f;
    // The scan ignores its inputs and answers one fixed report: a finding with a long title and
    // path, and a short one whose fact repeats its title.
    f.securityScan = [](const security::SecurityEnvironment&, security::FullDiskAccess,
                        const std::function<void(security::Area)>&) {
        using security::Area;
        using security::Severity;
        return security::SecurityReport{
            .findings = {finding("helper", Area::loginItems, Severity::review,
                                 "A helper that starts at login, with a long name of its own",
                                 {"~/.config/autostart/a-helper-with-a-long-name-of-its-own.desktop"}),
                         finding("tool", Area::apps, Severity::attention, "Not signed", {"Not signed"})},
            .checkedAt = security::Date(std::chrono::seconds(1'765'881'733)),
            .skipped = {}};
    };
    f.engine->rulesAnswer = client::RulesInfo{1, {}};
    const std::string sample = "/home/ann/Downloads/an-installer-with-a-rather-long-name-v12.3.4.sh";
    f.engine->malwareAnswer = client::MalwareScanResult{
        1, 0, 10,
        {{sample, sample, "Kelvo_Suspicious_Downloader_Script", std::nullopt, std::nullopt, "kelvo", "attention"}}, 10,
        false};
    registerSecurityViews(f.registry);
    f.build();
    f.model->setPage(Page::security);
    RootWindow window(*f.context);
    showSmall(window);
    // Nothing in this test calls for the security scan by name, so this wait makes sure the report
    // is in before the page is measured.
    ASSERT_TRUE(waitUntil([&] { return f.model->security().securityReport().has_value(); }));
    f.model->malware().runMalwareScan(std::vector<std::string>{"/x"});
    ASSERT_TRUE(waitUntil([&] { return f.model->malware().malwareResult().has_value(); }));
    // Background work has to end before the events are drained; otherwise a late answer could
    // change the layout after it was checked.
    f.model->pool().waitForDone();
    drainEvents();
    drainEvents();
    // The inspector takes width away from the page. Were it hidden, the page would have more room
    // and the check below would prove less.
    ASSERT_TRUE(f.model->showInspector());
    expectFits(*window.pageView());
}

// At 1240 px the docked assistant narrows until the page keeps its
// minimum; an agent's plan waiting for review puts its name in the
// sidebar's status line, beside "Review".
TEST(NarrowWindow, TheOverviewBesideTheDockedAssistantAndTheSidebarStatusFit) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    registerHistoryViews(f.registry);
    registerSidekickViews(f.registry);
    f.build();
    f.scanJunk({testing::junkCategory("caches", client::CategoryGroup::system,
                                      {testing::junkItem("/h/c/one", 2'000'000'000, true)})});
    // Queued before the window is made, so the footer has the long agent name to show from its
    // first layout.
    f.model->runner().queueProposal(
        AgentProposal{.plan = {}, .client = "An agent with a long name of its own", .reason = {}});
    f.model->setPage(Page::overview);
    f.model->sidekick().setMode(Sidekick::Mode::docked);
    RootWindow window(*f.context);
    // showSmall() is not used because this case depends on a wider window, where the docked panel
    // and the page share the room.
    window.resize(1240, 780);
    window.show();
    drainEvents();
    ASSERT_TRUE(window.dockedPanel()->isVisible());
    // Guards the check itself: on a page more than 40 px above its minimum, fitting would say
    // nothing about the tight case.
    EXPECT_LT(window.pageView()->width(), kPageMinimumWidth + 40) << "the page is down to its minimum";
    expectFits(*window.pageView());
    auto* footer = testing::descendant<SidebarFooter>(window);
    ASSERT_NE(footer, nullptr);
    // Confirms that the status line with the agent's name is the one on show; another strip could
    // fit without testing the long text.
    ASSERT_EQ(footer->strip(), FooterStrip::review);
    expectFits(*footer);
}

TEST(NarrowWindow, UninstallerRowsKeepTheirSizeInSightOnBothTabs) {
    testing::UninstallWidgetFixture f;
    const std::string large = f.makeBundle("An Application With Quite A Long Name", "com.example.long", "12.4.1");
    f.make(".local/share/net.oldvendor.departed-with-a-long-folder-name/");
    // The size is keyed by the path makeBundle() returned, so the long-named application has a
    // size to keep in sight beside its name.
    f.engine->sizes = {{large, 5'000'000'000}};
    f.build();
    f.model->setPage(Page::apps);
    RootWindow window(*f.context);
    showSmall(window);
    // Until the list of applications is done there are no rows to measure.
    ASSERT_TRUE(waitUntil([&] { return f.model->uninstall().appsState().isDone(); }));
    drainEvents();
    auto* page = dynamic_cast<UninstallerPage*>(window.pageView());
    ASSERT_NE(page, nullptr);
    expectFits(*page);
    // Widgets of a tab that is not showing are skipped by the check, so the second tab needs its
    // own turn, after a drain that lays it out.
    page->setTab(1);
    drainEvents();
    expectFits(*page);
}

TEST(NarrowWindow, NetworkTitleAndRowsFit) {
    testing::NetworkMachine f;
    f.run(7, "firefox-esr", "/usr/lib/firefox-esr/firefox-esr",
          {{"TCP", "10.0.0.2:50000", "1.2.3.4:443", "ESTABLISHED"}});
    // The pid matches the process started above, which is what ties these byte counts to its row.
    f.traffic->push_back({.pid = 7, .bytesIn = 2'000'000, .bytesOut = 300'000});
    // Declared before the window, and so destroyed after it, because the registered views are
    // handed these timers.
    platform::ManualTimers timers;
    registerNetworkViews(f.registry, timers);
    f.model->setPage(Page::network);
    RootWindow window(*f.context);
    showSmall(window);
    f.refresh();
    // An empty list would fit without trouble, so the test waits until the application has
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return !f.model->security().networkApps().empty(); }));
    drainEvents();
    expectFits(*window.pageView());
}

TEST(NarrowWindow, TheAssistantPageKeepsItsProviderAndSuggestions) {
    testing::WidgetFixture f;
    registerSidekickViews(f.registry);
    f.build();
    // No conversation is started, so the page is measured as it first opens, with its provider and
    // suggestions on show.
    f.model->setPage(Page::sidekick);
    RootWindow window(*f.context);
    showSmall(window);
    expectFits(*window.pageView());
}

TEST(NarrowWindow, PhotosTabsAndTheDeleteBarFit) {
    testing::PhotosWidgetFixture f;
    std::vector<float> twin(64, 0.0f);
    twin[7] = 1.0f;
    // The three photos lie within 1.5 of each other in time and get identical prints below, so
    // they are alike on both counts.
    for (auto [id, at] : {std::pair{"a1", 0.0}, {"a2", 1.0}, {"a3", 1.5}}) f.add(id, at, 2'000'000);
    // Counts as wide as a large library's: thousands of photos and gigabytes.
    for (int i = 0; i < 1200; ++i)
        f.add("s" + std::to_string(i), 30000.0 + i, 8'000'000'000 / 1200, platform::MediaType::image,
              platform::photo_values::kSubtypeScreenshot);
    f.analysis.prints = {{"a1", twin}, {"a2", twin}, {"a3", twin}};
    f.analysis.everyPhoto = true;
    AppContext& context = f.build();
    registerPages(f.registry);
    registerPhotosViews(f.registry, *f.thumbnails);
    f.model->setPage(Page::photos);
    RootWindow window(context);
    showSmall(window);
    PhotosModel& photos = f.model->photos();
    photos.scan();
    ASSERT_TRUE(waitUntil([&] { return photos.state().isDone(); }));
    // Comes before selectAll(), which is given the ids of whatever category is current; the other
    // way round, photos of another tab would be selected.
    photos.setCategory(kit::SmartCategory::screenshots);
    // Selecting all 1,200 gives the delete bar its widest texts, a count in the thousands and a
    // total in gigabytes.
    photos.selectAll(photos.ids(photos.category()));
    drainEvents();
    expectFits(*window.pageView());
    // Every tab keeps its whole title, on a second line if need be, and shows.
    const auto tabs = testing::descendants<CategoryTab>(*window.pageView());
    // The exact count also keeps the loop below from passing over an empty list.
    ASSERT_EQ(tabs.size(), 5u);
    for (const CategoryTab* tab : tabs) {
        // The floor is the width the tab itself reports without its count, so a narrow tab may
        // give up the count but not part of its title.
        EXPECT_GE(tab->width(), tab->widthWith(CategoryTab::Count::none)) << tab->text().toStdString();
        // A tab can have its full width and still lie outside the visible area; an empty region
        // tells that apart.
        EXPECT_FALSE(tab->visibleRegion().isEmpty()) << tab->text().toStdString();
    }
}

}  // namespace
}  // namespace kelvo::app
