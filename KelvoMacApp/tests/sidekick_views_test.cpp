// The assistant's view parts: the mode steps, the composer field and Send's
// rule, the pill's hover fill, the notice's ways out, replies drawn as blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <memory>

#include "KelvoMacApp/sidekick/chat_view_style.h"
#include "KelvoMacApp/sidekick/composer_field.h"
#include "KelvoMacApp/sidekick/markdown_layout.h"
#include "KelvoMacApp/sidekick/markdown_measure.h"
#include "KelvoMacApp/sidekick/markdown_text.h"
#include "KelvoMacApp/sidekick/markdown_view.h"
#include "KelvoMacApp/sidekick/notice_actions.h"
#include "KelvoMacApp/sidekick/sidekick_pill.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {
namespace {

using Mode = Sidekick::Mode;
using Role = SidekickMessage::Role;
using testing::drainEvents;
using testing::waitUntil;

// Locals of a test body are destroyed before the fixture, so views that hold the theme and the
// pool from f are gone before f is.
struct SidekickViews : ::testing::Test {
    testing::WidgetFixture f;
    AppContext* context = nullptr;
    void SetUp() override { context = &f.build(); }
    Sidekick& sidekick() { return f.model->sidekick(); }

};

// The two ends have no further step: floating can't be sized down, and full can't be sized up.
// Escape closes from floating and docked, but from full it goes back to docked, so leaving full by
// Escape takes two presses to close.
TEST(ChatModeSteps, UpDownAndEscapeFollowTheTable) {
    struct Case {
        Mode mode;
        std::optional<Mode> up, down;
        Mode escape;
    } cases[] = {
        {Mode::closed, Mode::floating, std::nullopt, Mode::closed},
        {Mode::floating, Mode::docked, std::nullopt, Mode::closed},
        {Mode::docked, Mode::full, Mode::floating, Mode::closed},
        {Mode::full, std::nullopt, Mode::docked, Mode::docked},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeUp(c.mode), c.up);
        EXPECT_EQ(sizeDown(c.mode), c.down);
        EXPECT_EQ(escapeMode(c.mode), c.escape);
    }
}

// A no-break space and an em space count as blank, like plain spaces and tabs. A line break counts
// as content, even between spaces, so a plain "is it empty after trimming" test would get "\n" and
// " \n " wrong.
TEST(ComposerSend, SpacesAndTabsAloneLeaveSendDisabledLineBreaksDoNot) {
    struct Case {
        QString draft;
        bool enabled;
    } cases[] = {
        {"", false},       {"   \t ", false}, {QString::fromUtf8("\u00A0\u2003"), false},
        {"\n", true},      {" \n ", true},   {" a ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(sendable(c.draft), c.enabled) << c.draft.toStdString();
}

TEST_F(SidekickViews, TheComposerGrowsToSixLinesThenScrollsAndOnlyReturnSubmits) {
    int submitted = 0;
    // The counter is declared before the field, so it outlives the callback that holds a reference
    // to it.
    ComposerField field_([&] { ++submitted; });
    ComposerField* field = &field_;
    field->resize(300, 30);
    field->show();
    // Pending show and layout events run first, so the height taken below as the one-line baseline
    // is a settled one.
    drainEvents();
    EXPECT_EQ(field->shownLines(), 1);
    int oneLine = field->height();
    field->setFocus();
    QTest::keyClicks(field, "a");
    // However the field stores this break, toPlainText gives it back as "\n", so the text check
    // below holds for a soft line break and for a new paragraph.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, "b");
    drainEvents();
    EXPECT_EQ(field->toPlainText(), "a\nb");
    EXPECT_EQ(field->shownLines(), 2);
    EXPECT_GT(field->height(), oneLine);
    // Eight short lines are two more than the field shows, so the height stops at six and the
    // scroll bar gets a range for the rest.
    field->setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
    drainEvents();
    EXPECT_EQ(field->shownLines(), 6);
    EXPECT_GT(field->verticalScrollBar()->maximum(), 0);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(submitted, 1) << "Return submits; Shift+Return did not";
}

// The enter and leave events are sent by hand, so the test doesn't depend on where the real
// pointer is. The fill is compared at the two ends of the ease, where it must equal a theme
// colour; in between it is some mix of the two.
TEST_F(SidekickViews, HoveringThePillEasesItsFillToSurfaceHoverAndBack) {
    SidekickPill pill(*f.theme);
    pill.show();
    EXPECT_EQ(pill.fill(), f.theme->color(Token::surface));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&pill, &enter);
    // The comparison with 1 is exact, so the ease has to land on its end value and not merely come
    // near it. The same holds for 0 on the way back.
    ASSERT_TRUE(waitUntil([&] { return pill.hoverFill() == 1; }));
    EXPECT_EQ(pill.fill(), f.theme->color(Token::surfaceHover));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pill, &leave);
    ASSERT_TRUE(waitUntil([&] { return pill.hoverFill() == 0; }));
    EXPECT_EQ(pill.fill(), f.theme->color(Token::surface));
}

// noticeActions takes the failing provider, the message shown, a check for installed programs and
// a test of each provider's readiness. The fakes below stand in for the last two, so the outcome
// doesn't depend on the machine running the test.
TEST(NoticeActions, OffersWaysOutByProvider) {
    using P = SidekickProvider;
    // The readiness test returns a reason why a provider can't be used, so an empty result means
    // ready. This fake finds no problem with any provider.
    auto none = [](P) -> std::optional<std::string> { return std::nullopt; };
    // The list names the providers that are ready; the others answer "not ready". The inner lambda
    // holds its own copy of the list, because it is used after this call has returned.
    auto allBut = [](std::vector<P> ready) {
        return [ready](P p) -> std::optional<std::string> {
            if (std::find(ready.begin(), ready.end(), p) != ready.end()) return std::nullopt;
            return "not ready";
        };
    };
    auto notInstalled = [](std::string_view) { return false; };
    auto installed = [](std::string_view) { return true; };

    // Both ways out apply at once: the program isn't found, so there is an address to get it from,
    // and apple is the one provider that is ready, so it is offered instead.
    NoticeActions claude = noticeActions(P::claude, "Claude Code isn't installed.", notInstalled, allBut({P::apple}));
    EXPECT_TRUE(claude.getAddress.has_value());
    EXPECT_EQ(claude.use, std::optional<P>(P::apple));

    EXPECT_FALSE(noticeActions(P::claude, "x", installed, none).getAddress) << "found on the machine";
    // Here nothing can be installed or set to make the provider work, so the one way out is to use
    // another.
    NoticeActions tamri = noticeActions(P::tamri, "Not available yet.", notInstalled, allBut({P::ollama}));
    EXPECT_FALSE(tamri.getAddress || tamri.openAppSettings || tamri.openDesktopSettings);
    EXPECT_EQ(tamri.use, std::optional<P>(P::ollama));
    EXPECT_FALSE(noticeActions(P::ollama, "x", notInstalled, none).getAddress) << "local servers are never offered";

    // custom is the one provider reported ready, and still nothing is offered. The search for a
    // replacement has to leave it out itself, not rely on its readiness test failing.
    NoticeActions custom = noticeActions(P::custom, "Add a key.", notInstalled, allBut({P::custom}));
    EXPECT_TRUE(custom.openAppSettings);
    EXPECT_EQ(custom.use, std::nullopt) << "custom is never offered";

    // This call and the next two differ in the message alone, yet lead to different buttons. The
    // wording therefore decides the way out, and rewording a message elsewhere can change what the
    // notice offers.
    EXPECT_TRUE(noticeActions(P::apple, "Turn on the on-device model in Settings to use it.", installed, none)
                    .openDesktopSettings);
    NoticeActions missing = noticeActions(
        P::apple, "The on-device model isn't available on this system. Choose another provider.", installed, none);
    EXPECT_TRUE(missing.openAppSettings && !missing.openDesktopSettings) << "the way on is choosing another provider";
    EXPECT_FALSE(noticeActions(P::apple, "The model is not ready.", installed, none).openDesktopSettings);
    // With no provider ready there is nothing to switch to, so use stays empty. In the next line
    // they are all ready, and the answer is claude, not the failing provider itself.
    EXPECT_EQ(noticeActions(P::apple, "x", installed, allBut({})).use, std::nullopt);
    EXPECT_EQ(noticeActions(P::apple, "x", installed, none).use, std::optional<P>(P::claude)) << "the first tested one";
}

// The texts under `view`, top to bottom (MarkdownText has no meta-object of its own to find it by).
QList<MarkdownText*> texts(MarkdownView& view) {
    // The order comes from the object tree, not from positions on screen. The tests below index
    // into this list and take its front and back, so they rely on the children being kept in
    // reading order.
    QList<MarkdownText*> found;
    for (QWidget* widget : view.findChildren<QWidget*>())
        if (auto* text = dynamic_cast<MarkdownText*>(widget)) found << text;
    return found;
}

TEST_F(SidekickViews, RepliesDrawAsBlocksWithPaintedBulletsHangingTheirLines) {
    MarkdownView view(*f.theme, f.model->pool(), [](const QString&) {});
    view.resize(400, 400);
    // The table's last row is one cell short. The expected texts further down end with "b", so no
    // empty text is made for the missing cell.
    view.setText("# Disk\n- **big** caches that hold many files, and more words to wrap the line\n"
                 "| Name | Size |\n|---|---|\n| a | `1 GB` |\n| b |");
    view.show();
    drainEvents();
    // A table is one block however many cells it has: the heading, the list item and the table
    // make 3 blocks, while the texts come to 1 + 1 + 5 = 7.
    ASSERT_EQ(view.blocks().size(), 3);
    QStringList shownTexts;
    for (auto* text : texts(view)) shownTexts << text->toPlainText();
    EXPECT_EQ(shownTexts, (QStringList{"Disk", "big caches that hold many files, and more words to wrap the line", "Name",
                                       "Size", "a", "1 GB", "b"}));
    MarkdownText* item = texts(view)[1];
    EXPECT_EQ(item->selectable(), nullptr) << "painted until pressed or focused";

    QFontMetrics body(themeFont(FontRole::body));
    // The painted bullet takes its own advance in the body font, then a gap of 6, and there the
    // item's text starts. A change to either in the view has to be made here too.
    int bullet = body.horizontalAdvance("•");
    EXPECT_EQ(item->x(), bullet + 6) << "its lines hang under its text";
    // Widget coordinates are used as image pixels from here on, which holds at a device pixel
    // ratio of 1.
    QImage shot = view.grab().toImage();
    // The top right corner is taken as plain background, since the short heading leaves it free.
    QColor ground = shot.pixelColor(view.width() - 1, 1);
    int inked = 0;
    for (int x = 0; x < bullet; ++x)
        for (int y = item->y(); y < item->y() + body.height(); ++y) inked += shot.pixelColor(x, y) != ground;
    EXPECT_GT(inked, 0) << "the bullet is painted beside its first line";
    // The strip left of the text is checked from just below the first line down. It has rows to
    // look at when the item wraps, which is why its text is long for this width.
    for (int x = 0; x < item->x(); ++x)
        for (int y = item->y() + body.height() + 1; y < item->y() + item->height(); ++y)
            ASSERT_EQ(shot.pixelColor(x, y), ground) << "nothing under the bullet: " << x << "," << y;

    // A narrower view lays the text out again, taller, and the block is placed at that height.
    int wide = item->height();
    // The same item pointer is read after the resize, so laying out again must keep the widget
    // rather than replace it.
    view.resize(200, 400);
    drainEvents();
    EXPECT_GT(item->height(), wide);
    EXPECT_EQ(item->height(), item->heightForWidth(item->width()));
}

// The layout remembers the width it was last laid out at. The steps go back and forth between
// widths and change the text under an unchanged width, so a height kept too long shows up as a
// wrong number.
TEST(MarkdownLayoutCache, LaysOutAgainForANewWidthOrANewText) {
    InlineMarkdownLook look;
    look.base.setFont(themeFont(FontRole::body));
    const QString text = "a **long** line of words that wraps in a narrow column and stands on one in a wide one";
    MarkdownLayout layout(text, inlineRuns(text), look);
    int narrow = layout.height(80);
    // At 2000 the text stands on one line, so this value doubles as the height of a single line in
    // the checks after write() and natural().
    int wide = layout.height(2000);
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(layout.height(80), narrow) << "back at the first width";
    EXPECT_EQ(layout.width(), 80) << "left laid out where it was last asked";
    // The width stays 80 while the text changes. A cache that looked at the width alone would
    // return the old, wrapped height here.
    layout.write("short", inlineRuns("short"), look);
    EXPECT_EQ(layout.height(80), wide) << "the same width, a new text: one line";
    EXPECT_EQ(layout.plainText(), "short");
    layout.natural();
    EXPECT_EQ(layout.height(80), wide) << "measured unwrapped, then wrapped again";
    EXPECT_EQ(layout.width(), 80);
}

// The selectable text made over a pressed block must not move its lines.
TEST(MarkdownLayoutCache, LinesFallAsInTheSelectableTextsDocument) {
    // These are the cases where two layout paths could part: mixed formats, LF next to CRLF, a
    // word that must break in the middle, right-to-left text, and links with struck words.
    const QString texts[] = {
        "a **bold** start, then a `code span` and *italic* words that wrap over several lines",
        "line one\nline two\r\nthree",
        "averyveryverylongwordwithoutanyspacesatallthatmustbreakanywhereitcan",
        "שלום עולם, a line that starts right to left",
        "[a link](https://kelvo.app) and ~~struck~~ words",
    };
    for (FontRole font : {FontRole::body, FontRole::headline, FontRole::captionEmphasis}) {
        InlineMarkdownLook look;
        look.base.setFont(themeFont(font));
        look.monoFamily = themeFont(FontRole::mono).family();
        for (const QString& text : texts)
            for (int width : {40, 120, 396}) {
                // A new layout for each width, so no result kept from the width before can take
                // part in the comparison.
                MarkdownLayout layout(text, inlineRuns(text), look);
                int height = layout.height(width);
                // The document is made without a parent, so the unique_ptr is its sole owner.
                std::unique_ptr<QTextDocument> document(layout.document(nullptr));
                document->setTextWidth(width);
                // A document's height is fractional and the layout's is whole, so the document's
                // is rounded up: 41.25 would have to match 42.
                EXPECT_EQ(height, int(std::ceil(document->size().height()))) << text.toStdString() << " at " << width;
                EXPECT_EQ(layout.plainText(), document->toPlainText());
            }
    }
}

// A long reply is measured partly on the pool's threads and painted from
// layouts made here: the heights must agree, or blocks overlap or leave gaps.
TEST(MarkdownMeasure, HeightsFromThePoolsThreadsEqualTheCallersOwn) {
    const QString texts[] = {
        "a **bold** start, then a `code span` and *italic* words that wrap over several lines",
        "averyveryverylongwordwithoutanyspacesatallthatmustbreakanywhereitcan",
        "שלום עולם, a line that starts right to left",
        "[a link](https://kelvo.app) and ~~struck~~ words",
    };
    std::vector<InlineMarkdownLook> looks;
    for (FontRole font : {FontRole::body, FontRole::headline}) {
        InlineMarkdownLook look;
        look.base.setFont(themeFont(font));
        look.monoFamily = themeFont(FontRole::mono).family();
        looks.push_back(look);
    }
    // The jobs below hold pointers into held, runs and looks. These are filled completely before
    // the first pointer is taken, because a vector that grows moves its elements.
    std::vector<QString> held;
    std::vector<InlineRuns> runs;
    for (int copy = 0; copy < 60; ++copy)
        for (const QString& text : texts) {
            held.push_back(text);
            runs.push_back(inlineRuns(text));
        }
    std::vector<MeasureJob> jobs;
    std::vector<int> expected;
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Looks, widths and texts cycle at different lengths, 2, 3 and 4. Job 7, for example, is
        // text 7 % 4 = 3 in the headline look (7 % 2 = 1) at width 120 (7 % 3 = 1).
        const InlineMarkdownLook& look = looks[i % looks.size()];
        int width = std::array{40, 120, 396}[i % 3];
        jobs.push_back({.text = &held[i], .runs = &runs[i], .look = &look, .width = width});
        expected.push_back(MarkdownLayout(held[i], runs[i], look).height(width));
    }
    // This is counted without a lock, which is right as long as measureAcross runs the callback on
    // the calling thread alone.
    std::size_t onCaller = 0;
    QThreadPool pool;
    std::vector<int> heights = measureAcross(pool, jobs, [&](std::size_t i) {
        ++onCaller;
        return MarkdownLayout(*jobs[i].text, *jobs[i].runs, *jobs[i].look).height(jobs[i].width);
    });
    // The results have to come back in the order of the jobs, not in the order the threads finish.
    // This check comes before the skip below, so a wrong height fails the test either way.
    EXPECT_EQ(heights, expected);
    if (onCaller == jobs.size()) GTEST_SKIP() << "the pool took no share this time";
}

TEST_F(SidekickViews, ALongRepliesBlocksStandAtTheHeightTheyPaint) {
    QString reply;
    // A part is about 180 characters, so the reply ends up with more than a hundred of them, far
    // more than the band set below can hold.
    for (int part = 0; reply.size() < 20'000; ++part)
        reply += QString("## Part %1\n\nSome **caches** hold `many` files, and words enough to wrap a line or two here.\n"
                         "- an item that wraps under its own text when the column is narrow enough\n- a short one\n\n")
                     .arg(part);
    MarkdownView view(*f.theme, f.model->pool(), [](const QString&) {});
    // The band is the vertical stretch of the view whose blocks are wanted. It lies in the middle
    // of the reply, so the blocks above it must be given heights without being made.
    view.setBand(3000, 3600);
    view.setText(reply);
    view.resize(300, view.heightForWidth(300));
    view.show();
    drainEvents();
    QList<MarkdownText*> shown = texts(view);
    // Without this check the loop at the end would pass with no text to look at.
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_LT(shown.size(), view.blocks().size()) << "only the band's blocks are made";
    for (MarkdownText* text : shown) EXPECT_EQ(text->height(), text->heightForWidth(text->width())) << text->toPlainText().toStdString();
}

TEST_F(SidekickViews, TablesAreMadeOnlyNearTheBandAndNoLargerThanTheirCap) {
    // A table made a widget a cell wherever it stood: 20,000 rows held the
    // window for two minutes, and letting them go took as long again.
    QString reply = "| Name | Size |\n|---|---|\n";
    // 3,000 rows of two cells are 6,000 texts, so the cap and the band must both hold for the
    // limits below to be met.
    for (int row = 0; row < 3'000; ++row) reply += QString("| file %1 | %1 KB |\n").arg(row);
    for (int part = 0; part < 50; ++part) reply += QString("\nPart %1\n\n| a | b |\n|---|---|\n| 1 | 2 |\n").arg(part);
    MarkdownView view(*f.theme, f.model->pool(), [](const QString&) {});
    view.setBand(0, 600);
    view.setText(reply);
    view.resize(300, view.heightForWidth(300));
    view.show();
    drainEvents();
    // The texts are looked up again at each call, since moving the band lets widgets go and
    // pointers from before would dangle.
    auto shownTexts = [&] {
        QStringList shown;
        for (MarkdownText* text : texts(view)) shown << text->toPlainText();
        return shown;
    };
    QStringList top = shownTexts();
    EXPECT_TRUE(top.contains("file 0"));
    EXPECT_LE(top.size(), kTableCellLimit + 20) << "the first table's cap, and none of the far rows and tables";
    EXPECT_FALSE(top.contains("Part 49"));

    view.setBand(view.height() - 600, view.height());
    drainEvents();
    QStringList bottom = shownTexts();
    EXPECT_TRUE(bottom.contains("Part 49"));
    EXPECT_FALSE(bottom.contains("file 0")) << "the first table is let go";
    // One part has five texts, its line and four cells, so 100 leaves room for twenty parts in a
    // band 600 high.
    EXPECT_LE(bottom.size(), 100);
}

TEST_F(SidekickViews, ANewAppearanceWritesTheKeptLayoutsInItsColours) {
    MarkdownView view(*f.theme, f.model->pool(), [](const QString&) {});
    view.resize(300, 200);
    view.setText("words\n- an item");
    view.show();
    drainEvents();
    // The colour is read from the kept layout's first format, not from the theme or from pixels,
    // so a layout that was not rewritten would still show the old one.
    auto colourOfText = [&] { return texts(view).front()->layout().formats().front().format.foreground().color(); };
    ASSERT_EQ(colourOfText(), f.theme->color(Token::textPrimary));
    QColor light = colourOfText();
    f.theme->setAppearance(Appearance::dark);
    drainEvents();
    EXPECT_EQ(colourOfText(), f.theme->color(Token::textPrimary));
    EXPECT_NE(colourOfText(), light);
}

TEST_F(SidekickViews, ADragOverAPaintedTextSelectsItsWords) {
    MarkdownView view(*f.theme, f.model->pool(), [](const QString&) {});
    view.resize(400, 200);
    view.setText("first block\n\nselect these words");
    view.show();
    drainEvents();
    MarkdownText* text = texts(view).back();
    ASSERT_EQ(text->selectable(), nullptr);
    const MarkdownLayout& layout = text->layout();
    // The drag starts at the left edge of the first character, 4 down so that it is inside the
    // line. "select these" is 12 characters long, so the box of character 11 is the last one to
    // cover.
    QPoint start = layout.box(0, 1).topLeft() + QPoint(0, 4);
    QPoint end = layout.box(11, 12).topRight() + QPoint(0, 4);  // through "select these"
    QTest::mousePress(text, Qt::LeftButton, {}, start);
    ASSERT_NE(text->selectable(), nullptr);
    // The move and the release are still aimed at the painted text, though the press has put the
    // selectable one over it. The selection must grow all the same.
    QTest::mouseMove(text, end);
    QTest::mouseRelease(text, Qt::LeftButton, {}, end);
    EXPECT_EQ(text->selectable()->textCursor().selectedText(), "select these");
    EXPECT_EQ(text->selectable()->geometry(), text->rect()) << "over the painted text, line for line";
}

TEST_F(SidekickViews, OnlyWebLinksOpenAndAPaintedLinkOpensOnClick) {
    MarkdownView links(*f.theme, f.model->pool(), [&](const QString& address) { f.workspace.openAddress(address.toStdString()); });
    links.resize(400, 200);
    // Four cases in one line: a file address keeps its words but is no link, raw HTML is shown as
    // typed, an image is reduced to its alternative text, and a web address stays a link.
    links.setText("See [x](file:///etc/passwd), <b>raw</b>, ![alt](https://e.org/i.png) and [site](https://kelvo.app).");
    links.show();
    drainEvents();
    MarkdownText* text = texts(links).front();
    EXPECT_EQ(text->toPlainText(), "See x, <b>raw</b>, alt and site.");
    QStringList anchors;
    for (const QTextLayout::FormatRange& range : text->layout().formats())
        if (range.format.isAnchor()) anchors << range.format.anchorHref();
    EXPECT_EQ(anchors, QStringList{"https://kelvo.app"});

    // Clicks on the words themselves: "x" of the file address, then "site".
    auto at = [&](int position) { return text->layout().box(position, position + 1).center(); };
    // Position 4 is the "x" in "See x". Clicking it must open nothing, though it was written as a
    // link.
    QTest::mouseClick(text, Qt::LeftButton, {}, at(4));
    drainEvents();
    ASSERT_NE(text->selectable(), nullptr) << "a press makes the real selectable text";
    EXPECT_TRUE(f.workspace.opened.empty());
    // "site" starts at position 27 of the plain text. The first click has already made the
    // selectable text, so the link must work with that in place too.
    QTest::mouseClick(text, Qt::LeftButton, {}, at(int(text->toPlainText().indexOf("site"))));
    drainEvents();
    EXPECT_EQ(f.workspace.opened, std::vector<std::string>{"https://kelvo.app"});
}

}  // namespace
}  // namespace kelvo::app
