// Rows as they are drawn: every text on one line, none over another, at the
// widths a person gives the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include "KelvoMacApp/pages/cleanup/cleanup_page.h"
#include "KelvoMacApp/pages/cleanup/junk_row_delegate.h"
#include "KelvoMacApp/pages/cleanup/junk_rows.h"
#include "KelvoMacApp/pages/cleanup/register_cleanup.h"
#include "KelvoMacApp/pages/network/network_row_delegate.h"
#include "KelvoMacApp/pages/network/network_rows.h"
#include "KelvoMacApp/pages/overview/category_row.h"
#include "KelvoMacApp/pages/security/malware_row_delegate.h"
#include "KelvoMacApp/pages/security/malware_rows.h"
#include "KelvoMacApp/pages/security/security_row_delegate.h"
#include "KelvoMacApp/pages/security/security_rows.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_row_delegate.h"
#include "KelvoMacApp/pages/uninstaller/uninstaller_rows.h"
#include "KelvoMacApp/pages/storage/map_node_delegate.h"
#include "KelvoMacApp/pages/storage/map_nodes.h"
#include "KelvoMacApp/plan/plan_groups.h"
#include "KelvoMacApp/plan/plan_review_rows.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/tests/fake_map_engine.h"
#include "KelvoMacApp/tests/text_recorder.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "platform/desktop/qt/message_box_alerts.h"

namespace kelvo::app {
namespace {

using client::CategoryGroup;
using testing::DrawnText;
using testing::TextRecorder;

// Paints one row onto a recording device and returns its texts with their boxes. The row starts at
// 0,0, so a box can be compared with `width` directly. The caller gives the height, as a view
// would.
std::vector<DrawnText> paintRow(const QStyledItemDelegate& delegate, const QModelIndex& index, int width, int height) {
    TextRecorder device(QSize(width, height));
    QPainter painter(&device);
    // The state flags stay at their defaults, so the row is painted as neither selected nor
    // hovered.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, height);
    delegate.paint(&painter, option, index);
    // Ends the painting before the record is read.
    painter.end();
    return device.texts();
}

QStringList textsOf(const std::vector<DrawnText>& drawn) {
    QStringList texts;
    for (const auto& text : drawn) texts << text.text;
    return texts;
}

// A file name may hold a newline or a tab; drawn raw it splits into two
// overprinted lines.
TEST(OneLineNames, ShowTheToolsEscapeInRowsAndTheReviewSheet) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    f.build();
    auto item = testing::junkItem("/h/c/odd", 1'000, false);
    // Replaces the name from the path with one that holds both a newline and a tab.
    item.name = "two\nlines\tand a tab";
    f.scanJunk({testing::junkCategory("caches", CategoryGroup::system, {item})});
    JunkRows rows;
    rows.rebuild(*f.model, {"caches"});
    // Row 0 is the category and row 1 its single item, which is why the item is read at index 1
    // below.
    ASSERT_EQ(rows.rowCount(), 2);
    JunkRowDelegate delegate(*f.theme, f.clock, rows, nullptr);
    auto drawn = paintRow(delegate, rows.index(1), 900, 28);
    // The doubled backslashes are C++ escapes: the row shows a backslash followed by the letter n
    // or t, two visible characters for one control character.
    EXPECT_TRUE(textsOf(drawn).contains("two\\nlines\\tand a tab")) << textsOf(drawn).join(" | ").toStdString();
    for (const auto& text : drawn) EXPECT_FALSE(text.text.contains('\n') || text.text.contains('\t'));
    // A screen reader gets the same escaped name, followed by a comma and the rest of the row.
    EXPECT_TRUE(rows.index(1).data(Qt::AccessibleTextRole).toString().startsWith("two\\nlines\\tand a tab, "));

    std::string home = f.model->home();
    // One item of 1 byte, and one path with the reason it is left out. The review shortens the
    // home folder to "~", writes "1 byte" in the singular and gives the reason a capital: "it is
    // protected" becomes "It is protected".
    client::CleanupPlan plan{"p", 1, 1, "app", {{home + "/odd\nname", 1, std::nullopt}}, {{home + "/a\tb", "it is protected"}}};
    // Every item gets the same group title, as grouping plays no part here.
    auto groups = planGroups(plan.items, [](const std::optional<std::string>&) { return std::string("Other items"); });
    PlanReviewRows review(plan, groups, home, nullptr);
    QStringList texts;
    // These texts come from the model and are not painted. All rows are gathered, so the checks
    // don't depend on where the group titles fall.
    for (int row = 0; row < review.rowCount(); ++row) texts << review.index(row, 0).data().toString();
    EXPECT_TRUE(texts.contains("~/odd\\nname, 1 byte")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("~/a\\tb, It is protected")) << texts.join(" | ").toStdString();
}

std::string rowTexts(const std::vector<DrawnText>& drawn) { return textsOf(drawn).join(" | ").toStdString(); }

// Each row kind and list header at a narrow list, the narrowest the window
// allows with the inspector shown, and a wide one: no text runs over another,
// the size is always there, and the name keeps some of itself.
TEST(RowLayout, NoTextOverprintsAnotherAt480640And900Points) {
    testing::WidgetFixture f;
    auto map = std::make_shared<testing::FakeMapEngine>();
    std::string home = std::getenv("HOME");
    // The root's 9 GB is the sum of its two children, 8 GB and 1 GB. Sizes are read in decimal
    // units, so 8'000'000'000 shows as "8 GB"; those two texts are looked for in the rows below.
    map->nodes = {
        testing::mapNode(0, std::nullopt, home, 9'000'000'000, client::MapNodeKind::folder, 2),
        testing::mapNode(1, 0, home + "/Installers and disk images of every kind kept for later", 8'000'000'000,
                         client::MapNodeKind::folder, 0),
        testing::mapNode(2, 0, home + "/Photos Library.photoslibrary", 1'000'000'000, client::MapNodeKind::photosLibrary),
    };
    map->walk = client::MapSummary{home, 9'000'000'000, 3, 0, 0, 0, 10, false};
    // The map engine has to be in place before build(), ahead of the scan that asks it for these
    // nodes.
    f.engine = map;
    registerCleanupViews(f.registry);
    f.build();
    auto item = testing::junkItem("/h/Installers/a-very-long-installer-name-for-some-big-application-v12.3.4.dmg",
                                  4'500'000'000, true);
    item.safety = client::Safety::personal;
    item.note = "the newest one stays";
    // The second item adds a single byte: 4'500'000'001 in all still reads "4.5 GB", so the
    // category and its first item are expected to show the same size.
    auto installers = testing::junkCategory("installers", CategoryGroup::downloads, {item, testing::junkItem("/h/i/b", 1, true)});
    installers.name = "Installers in Downloads";
    // A category that only advises, with its own long name. It is left closed below, so it adds
    // one row.
    auto advice = testing::junkCategory("advice", CategoryGroup::downloads,
                                        {testing::junkItem("/h/old-downloads", 4'500'000'000, false)},
                                        client::CategoryAction::adviceOnly);
    advice.name = "Old downloads you may not need any more";
    f.scanJunk({installers, advice});
    f.model->storageMap().scanMap(home);
    // The scan finishes through the event loop. The map models are filled from its children, so
    // they have to wait for it.
    ASSERT_TRUE(testing::waitUntil([&] { return f.model->storageMap().mapState().isDone(); }));
    testing::drainEvents();

    JunkRows junk;
    junk.rebuild(*f.model, {"installers"});
    // Only "installers" is open: its header is row 0, its two items are rows 1 and 2, and the
    // advice header is row 3. The fixed indices below rest on this count.
    ASSERT_EQ(junk.rowCount(), 4);
    JunkRowDelegate junkDelegate(*f.theme, f.clock, junk, nullptr);
    // The same children feed two models that differ only in form, one for the map's list and one
    // for large files. The order is the same in both: index 0 is the 8 GB folder, index 1 the 1 GB
    // library.
    MapNodes children(MapNodes::Form::child);
    children.update(*f.model, f.model->storageMap().mapChildren());
    MapNodes large(MapNodes::Form::largeFile);
    large.update(*f.model, f.model->storageMap().mapChildren());
    MapNodeDelegate childDelegate(*f.theme, f.clock, children, nullptr);
    MapNodeDelegate largeDelegate(*f.theme, f.clock, large, nullptr);
    CategoryRow overviewRow(*f.theme, f.model->cleanup().categories()[0], 4'500'000'001);

    // The rows of the security, network and uninstaller pages, with texts as
    // long as a person's machine gives them.
    SecurityRows security;
    SecurityRow header{.kind = SecurityRow::Kind::areaHeader, .area = security::Area::loginItems,
                       .text = "Login items and background services", .detail = "2 to review · 14 checked"};
    SecurityRow finding{.kind = SecurityRow::Kind::finding, .area = security::Area::loginItems,
                        .text = "A helper that starts at login, with a long name of its own",
                        .detail = "Starts every time you log in and doesn't come from your distribution's packages",
                        .fact = "~/.config/autostart/a-helper-with-a-long-name-of-its-own.desktop",
                        .severity = security::Severity::review};
    SecurityRow skipped{.kind = SecurityRow::Kind::skipped, .area = security::Area::apps,
                        .text = "Kelvo couldn't read your browser's extensions folder: permission denied"};
    // The order here sets the indices used below: header 0, skipped area 1, finding 2. The skipped
    // row is drawn 36 high, the other two 44.
    security.update({header, skipped, finding});
    SecurityRowDelegate securityDelegate(*f.theme, security, nullptr);
    NetworkRows network;
    // Two kinds of row: a section whose explanation may wrap, and an app with its traffic in both
    // directions. The incoming figure, "↓ 1,234.5 MB", is the size looked for in the app's row.
    network.update({NetworkRow{.kind = NetworkRow::Kind::section, .text = "Apps using the network",
                               .detail = "Programs with a connection open now, the busiest first"},
                    NetworkRow{.kind = NetworkRow::Kind::app, .text = "a-program-with-a-rather-long-executable-name",
                               .detail = "3 connections · mirror.example.org, cdn.example.net, 1.2.3.4",
                               .id = "/usr/bin/a-program", .flagged = true, .bytesIn = "↓ 1,234.5 MB",
                               .bytesOut = "↑ 56.7 MB"}});
    NetworkRowDelegate networkDelegate(*f.theme, network, nullptr);
    AppRows apps;
    apps.show({AppRow{.path = "/opt/An Application With Quite A Long Name",
                      .name = "An Application With Quite A Long Name", .detail = "Version 12.4.1 · In /opt",
                      .lastUse = "Used about 3 months ago", .size = "4.5 GB", .bytes = 4'500'000'000,
                      .largest = 4'500'000'000}});
    AppRowDelegate appDelegate(*f.theme, apps, nullptr);
    // The callback does nothing, because the rows are only painted here and nobody acts on them.
    OrphanRows orphans([](const std::string&) {}, nullptr);
    orphans.show({OrphanRow{.path = "/h/.local/share/net.oldvendor.departed-with-a-long-folder-name",
                            .owner = "net.oldvendor.departed-with-a-long-folder-name",
                            .detail = "Application data · ~/.local/share", .size = "4.5 GB"}});
    OrphanRowDelegate orphanDelegate(*f.theme, orphans, nullptr);
    const std::string sample = "/home/ann/Downloads/an-installer-with-a-rather-long-name-v12.3.4.sh";
    MalwareRows malware;
    // The long file name stands in both the title and the detail, so neither line of text has an
    // easy fit at 480.
    malware.show({MalwareRow{.kind = MalwareRow::Kind::match, .key = sample, .severity = security::Severity::attention,
                             .title = "an-installer-with-a-rather-long-name-v12.3.4.sh matches Kelvo_Suspicious_Script",
                             .detail = "Kelvo rule · ~/Downloads/an-installer-with-a-rather-long-name-v12.3.4.sh"}});
    MalwareRowDelegate malwareDelegate(*f.theme, malware, nullptr);
    // The height a row of a wrapping text asks for at `width`.
    const auto heightAt = [](const QStyledItemDelegate& delegate, const QModelIndex& index, int width) {
        QStyleOptionViewItem option;
        // Only the width is given; the height is the answer being asked for, so it goes in as 0.
        option.rect = QRect(0, 0, width, 0);
        return delegate.sizeHint(option, index).height();
    };

    for (int width : {480, 640, 900}) {
        struct Row {
            const char* kind;
            std::vector<DrawnText> drawn;
            // Text that must survive at each width. Empty for rows that show no size.
            QString size;
        };
        // Rows with a set height are painted at that height. The network section and the malware
        // match wrap, so theirs is asked for at each width first; a fixed one could cut off a
        // line. For the malware match the text that has to stay is the "Quarantine" label, as it
        // has no size.
        std::vector<Row> rows{
            {"junk category", paintRow(junkDelegate, junk.index(0), width, 36), "4.5 GB"},
            {"junk item", paintRow(junkDelegate, junk.index(1), width, 28), "4.5 GB"},
            {"advice-only category", paintRow(junkDelegate, junk.index(3), width, 36), "4.5 GB"},
            {"map child", paintRow(childDelegate, children.index(0), width, 37), "8 GB"},
            {"large file", paintRow(largeDelegate, large.index(1), width, 45), "1 GB"},
            {"security area header", paintRow(securityDelegate, security.index(0), width, 44), ""},
            {"security skipped area", paintRow(securityDelegate, security.index(1), width, 36), ""},
            {"security finding", paintRow(securityDelegate, security.index(2), width, 44), ""},
            {"network section",
             paintRow(networkDelegate, network.index(0), width, heightAt(networkDelegate, network.index(0), width)), ""},
            {"network app", paintRow(networkDelegate, network.index(1), width, 44), "↓ 1,234.5 MB"},
            {"uninstaller app", paintRow(appDelegate, apps.index(0), width, 44), "4.5 GB"},
            {"uninstaller leftover", paintRow(orphanDelegate, orphans.index(0), width, 40), "4.5 GB"},
            {"malware match",
             paintRow(malwareDelegate, malware.index(0), width, heightAt(malwareDelegate, malware.index(0), width)),
             "Quarantine"},
        };
        // This row is a widget of its own and not a delegate's, so it is rendered whole. It is
        // resized first because the recording device takes its size from it.
        overviewRow.resize(width, 52);
        TextRecorder device(overviewRow.size());
        overviewRow.render(&device);
        rows.push_back({"overview category", device.texts(), "4.5 GB"});
        for (const Row& row : rows) {
            // Adds the row's kind, the width and all its texts to any failure below, since the
            // same checks run for every row at three widths.
            SCOPED_TRACE(std::string(row.kind) + " at " + std::to_string(width) + ": " + rowTexts(row.drawn));
            // An empty string means that no two texts overlap; otherwise it describes the clash.
            EXPECT_EQ(testing::firstOverlap(row.drawn), QString()) << "overprinted";
            bool sized = row.size.isEmpty();
            // The size may share one drawn text with other words, so it is accepted at either end
            // of a text and not just alone. Had it been shortened to an ellipsis, neither end
            // would match.
            for (const auto& text : row.drawn) sized |= text.text.startsWith(row.size) || text.text.endsWith(row.size);
            EXPECT_TRUE(sized) << "the size stays";
            for (const auto& text : row.drawn) {
                // Text boxes can have fractional edges, so half a point over either side is let
                // through as rounding.
                EXPECT_GE(text.box.left(), -0.5);
                EXPECT_LE(text.box.right(), width + 0.5) << text.text.toStdString();
            }
            int longest = 0;
            for (const auto& text : row.drawn) longest = std::max<int>(longest, text.text.size());
            // Names may be shortened in the middle or at the end, but not down to a stub: some
            // text in the row has to keep 12 characters, an ellipsis included.
            EXPECT_GE(longest, 12) << "the name keeps a readable part of itself";
        }
    }
}

// The window's minimum, with the inspector shown, leaves the junk list wide
// enough for every row to read, and the list never scrolls sideways.
TEST(WindowMinimum, EveryJunkRowReadsAtTheSmallestWindowWithTheInspectorShown) {
    testing::WidgetFixture f;
    registerCleanupViews(f.registry);
    f.build();
    // The category's only item, so both rows have to show "2 GB" and one check serves for each.
    auto item = testing::junkItem("/h/c/an-item-with-a-rather-long-name-from-some-application.cache", 2'000'000'000, true);
    item.safety = client::Safety::personal;
    auto caches = testing::junkCategory("caches", CategoryGroup::system, {item});
    caches.name = "Caches of applications you no longer use";
    f.scanJunk({caches});
    // Matches the group of the category above, and is set before the window is made, so the
    // cleanup page is the one to be found in it.
    f.model->setPage(Page::system);
    RootWindow window(*f.context);
    EXPECT_GE(window.minimumWidth(), 900);
    EXPECT_GE(window.minimumHeight(), 600);
    window.resize(window.minimumSize());
    window.show();
    // Lets the layout settle. Before that the list's width would not yet be the one a person sees.
    testing::drainEvents();
    // With the inspector hidden the list would be wider, and the widths measured below would prove
    // nothing about the tightest case.
    ASSERT_TRUE(f.model->showInspector());
    auto* page = testing::descendant<CleanupPage>(window);
    ASSERT_NE(page, nullptr);
    QListView* list = page->list();
    // The viewport's width and not the list's: the frame and a vertical scroll bar take their
    // share, and rows are drawn in what is left.
    int width = list->viewport()->width();
    EXPECT_GE(width, 440) << "the list at the window's minimum";
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // A second model with the same rows, painted through the recorder at the width measured in the
    // real window.
    JunkRows rows;
    rows.rebuild(*f.model, {"caches"});
    JunkRowDelegate delegate(*f.theme, f.clock, rows, nullptr);
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The category header is 36 high, the items below it 28.
        auto drawn = paintRow(delegate, rows.index(row), width, row == 0 ? 36 : 28);
        EXPECT_EQ(testing::firstOverlap(drawn), QString()) << rowTexts(drawn);
        // Looks for a text that is exactly "2 GB", so a shortened size or one run together with
        // other words fails.
        EXPECT_TRUE(textsOf(drawn).contains("2 GB")) << rowTexts(drawn);
    }
}

// The question boxes (quarantine, quit, photo delete, failures) wrap their
// texts at a reading measure: never a narrow column of a few words, never
// one line across the screen, and every line of the text in the box.
TEST(QuestionBoxes, WrapTheirTextsAtAReadingMeasure) {
    QWidget window;
    window.resize(1000, 650);
    window.show();
    // The box is later searched for among this window's children, so the window has to be the
    // active one when the question is asked.
    QApplication::setActiveWindow(&window);
    platform::MessageBoxAlerts alerts;
    const std::string informative = "Kelvo moves it out of the way so it can't run from where it was. You can put it "
                                    "back or move it to the Trash from the Quarantine list.";
    const std::string longMessage = "Couldn't quarantine it: the engine refused to move "
                                    "/home/ann/Downloads/a-rather-long-folder-name/and-a-long-file-name.sh because "
                                    "it could not open the folder it is in";
    struct Case {
        std::string message;
        std::string informative;
    };
    // Short and long messages, with and without a second text: the short ones test the lower limit
    // on width, the long ones the upper limit and the wrapping.
    for (const Case& c : {Case{"Quarantine eicar.com?", informative}, Case{"Delete 3 photos?", ""},
                          Case{longMessage, ""}, Case{"Something went wrong", longMessage}}) {
        // Repeated in each round, because the box of the round before may have taken the
        // activation.
        QApplication::setActiveWindow(&window);
        // Returns while the box is still open, so the box can be measured below. The answer is
        // ignored. Index 1, "Cancel", is both the default and the cancel button.
        alerts.ask({.message = c.message, .informativeText = c.informative, .buttons = {"OK", "Cancel"},
                    .defaultButton = 1, .cancelButton = 1},
                   [](std::optional<std::size_t>) {});
        testing::drainEvents();
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr) << c.message;
        for (auto* label : box->findChildren<QLabel*>()) {
            // Passes over labels without words to measure, such as the one with the icon, and
            // those not on screen.
            if (label->text().isEmpty() || !label->isVisible()) continue;
            // Lays the text out again at the label's own width with 10000 of height to spare, so
            // the result is the height that all its lines need.
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
            // A label that doesn't wrap is fine only while its text fits on one line; the extra 1
            // allows for rounding.
            EXPECT_TRUE(label->wordWrap() || needed.height() <= QFontMetrics(label->font()).lineSpacing() + 1)
                << label->text().toStdString();
            // Together with the next check this is the reading measure: 280 to 420 wide, even for
            // a message as short as "Delete 3 photos?".
            EXPECT_GE(label->width(), 280) << label->text().toStdString();
            EXPECT_LE(label->width(), 420) << label->text().toStdString();
            // The label's own reckoning, which counts its margins too; the font measure above
            // knows only the text.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            EXPECT_LE(label->geometry().right(), box->width()) << label->text().toStdString();
        }
        // 140 more than the widest label allowed, which leaves room for the icon and the margins
        // around the text.
        EXPECT_LE(box->width(), 560) << c.message;
        // Closes the box as Escape would, then lets the events that follow run before the box is
        // looked for again.
        box->reject();
        testing::drainEvents();
        // Removes the box if it is still there, so the next round can't find and measure this one.
        // If it is already gone, findChild gives null and the delete does nothing.
        delete window.findChild<QMessageBox*>();
    }
}

}  // namespace
}  // namespace kelvo::app
