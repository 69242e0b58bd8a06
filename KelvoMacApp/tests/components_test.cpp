// The shared components: hit areas, minimum sizes, one-pixel lines, the
// accessible faces and plain-text labels.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/cut_texts.h"
#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/inspector_column.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/line_capped_label.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/scan_page_frame.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

TEST(CheckBox, ClicksCountFiveInsideTheBoxEdgeButNotSix) {
    // The fixture comes first so that it outlives every widget declared after it; the widgets are
    // built from its theme.
    testing::WidgetFixture f;
    f.build();
    QWidget parent;
    parent.resize(100, 100);
    auto* box = new CheckBox(*f.theme, CheckState::off, &parent);
    // The widget is 24 pt wide, so it covers 38 to 62 in the parent and leaves 5 pt of clickable
    // margin around the drawn box.
    box->move(38, 38);  // the 14 pt box spans 43...57 in the parent
    parent.show();
    QSignalSpy clicks(box, &QAbstractButton::clicked);
    // The sum gives x = 1 in the widget's own coordinates. The drawn box starts at x = 5 there, so
    // the click misses the drawing but still falls on the widget.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12 - 7 - 4 + 0, 12));  // 4 pt left of the box
    EXPECT_EQ(clicks.count(), 1);
    // 6 pt outside is beyond the 24 pt hit area: test the rule directly too.
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(43 - 6, 50));
    // The last click was at x = 37, one point left of where the widget starts, so the count has to
    // stay at 1.
    EXPECT_EQ(clicks.count(), 1);
    box->setEnabled(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(clicks.count(), 1) << "a disabled box ignores clicks";
    // One click has been counted by now and the state is still off. A click is only reported;
    // whoever owns the box has to call setState() to change what it shows.
    EXPECT_EQ(box->state(), CheckState::off) << "the box never changes its own state";
}

TEST(CheckBox, AccessibleAsACheckBoxNamedSelectWithItsValue) {
    testing::WidgetFixture f;
    f.build();
    CheckBox box(*f.theme, CheckState::mixed);
    // Qt keeps this interface in its own cache and owns it, so the test must not delete it.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->text(QAccessible::Name), "Select");
    EXPECT_EQ(face->text(QAccessible::Value), "Mixed");
    EXPECT_TRUE(face->state().checkStateMixed);
    // The same interface is asked again after the change, so the name, value and state flags must
    // be read from the box at each call, not copied when the interface is made.
    box.setState(CheckState::on);
    EXPECT_EQ(face->text(QAccessible::Value), "On");
    EXPECT_TRUE(face->state().checked);
}

TEST(ShareBar, FillIsProportionalWithAThreePointMinimum) {
    // With a largest value of 0 there is no ratio to take, so the answer has to be settled before
    // any division.
    EXPECT_EQ(shareBarFill(5, 0, 72), 0) << "largest 0: track only";
    EXPECT_EQ(shareBarFill(0, 100, 72), 0);
    // The exact share is far below one point and is raised to 3, so a tiny but real amount stays
    // visible. The minimum applies only above zero: the line before expects 0 for an amount of 0.
    EXPECT_EQ(shareBarFill(1, 1'000'000'000'000, 72), 3);
    EXPECT_EQ(shareBarFill(100, 100, 72), 72);
    // Half of the largest gives half of the track: 50 / 100 × 72 = 36.
    EXPECT_EQ(shareBarFill(50, 100, 72), 36);
}

TEST(Hairline, IsOneDevicePixelAtEveryScale) {
    EXPECT_EQ(hairlineThickness(1), 1);
    EXPECT_EQ(hairlineThickness(2), 0.5);
    EXPECT_NEAR(hairlineThickness(3), 0.333, 0.001);
    // Below scale 1 the reciprocal would give 2 here; the thickness is capped at 1.
    EXPECT_EQ(hairlineThickness(0.5), 1);

    // Painted at scale 2, the line covers exactly one row of device pixels.
    QImage image(20, 8, QImage::Format_ARGB32);
    // The image holds 20 by 8 device pixels, so at ratio 2 the painter sees 10 by 4 units. The
    // rectangle below then covers device rows 2 to 7, room enough for a line that is too thick to
    // show up.
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read back.
        QPainter painter(&image);
        paintHairline(painter, QRectF(0, 1, 10, 3), Qt::Horizontal, Qt::black, 2);
    }
    int darkRows = 0;
    // height() and pixel() count device pixels whatever the ratio, so this walks all 8 rows down a
    // single column. A line spread over two dark rows would count 2.
    for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(5, y)) < 128) ++darkRows;
    EXPECT_EQ(darkRows, 1);
}

TEST(TextComponents, WordingAndPlainText) {
    testing::WidgetFixture f;
    f.build();
    // The hint is given in Mac notation and comes back as the key name used here: ⌘ becomes
    // "Ctrl+".
    EXPECT_EQ(KeyHint(*f.theme, "⌘K").keys(), "Ctrl+K");
    EXPECT_EQ(Eyebrow::caption("What can be cleaned"), "WHAT CAN BE CLEANED");
    ThemedLabel label(*f.theme, FontRole::body, Token::textPrimary, "<b>x</b>");
    // QLabel's default format guesses, and would take this text for markup and show a bold x. The
    // fixed format shows the tags as typed, which matters for labels that carry file names or
    // other outside text.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(CutTexts, CutsAsElidedTextDoesAtEveryWidthAroundTheText) {
    // Widths from well under to well over each text's own: a text kept
    // whole without being cut must be the one elidedText gives too.
    CutTexts texts;
    // The last value holds U+009C, which Qt reads as a separator between variants of one text.
    // elidedText returns the first variant that fits, so such a text may come back shortened even
    // where its full width would fit, and a shortcut that only compares widths would differ.
    const std::vector<std::pair<QString, FontRole>> values = {
        {QString("Version 1.299 · In your home folder"), FontRole::caption},
        {QString("App 042"), FontRole::body},
        {QString::fromUtf8("Größe — 12.4 MB"), FontRole::number},
        {QString("Short") + QChar(0x9c) + QString("Much longer variant of it"), FontRole::body},
    };
    for (const auto& [value, font] : values) {
        // The width is a fraction cut down to a whole number. The loop runs from 30 below it to 4
        // above it, so the point where the text just begins to fit lies inside the range.
        const int natural = int(QFontMetricsF(themeFont(font)).horizontalAdvance(value));
        for (int width = natural - 30; width <= natural + 4; ++width) {
            const QString expected = QFontMetrics(themeFont(font)).elidedText(value, Qt::ElideRight, width);
            // One CutTexts object serves all the widths and texts in turn, so an answer carried
            // over from the width before would show here as a mismatch.
            EXPECT_EQ(texts.laidOut(value, font, width, Qt::ElideRight).text(), expected)
                << value.toStdString() << " at " << width;
        }
    }
}

TEST(LineCappedLabel, WrapsToItsLimitThenCutsTheLastLineAndKeepsTheWholeTextAccessible) {
    testing::WidgetFixture f;
    f.build();
    const QString longText = "A description that goes on and on · Rule by someone (signature-base, DRL 1.1) · "
                             "~/a/very/long/path/without/any/spaces/that/never/ends/in/a/folder/eicar.com";
    LineCappedLabel label(*f.theme, FontRole::caption, Token::textTertiary, longText, 2);
    // The height is asked for at the same width the label is given, as a layout would do it. The
    // cut depends on the width.
    label.resize(160, label.heightForWidth(160));
    label.show();
    QCoreApplication::processEvents();
    // text() holds what is drawn, already broken into lines with newline characters, while the
    // whole text is kept as the accessible name. Code that needs the full wording must not take it
    // from text().
    const QStringList lines = label.text().split('\n');
    ASSERT_EQ(lines.size(), 2) << label.text().toStdString();
    // U+2026 is the ellipsis that marks the last allowed line as cut.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    const int line = label.fontMetrics().lineSpacing();
    EXPECT_GT(label.heightForWidth(160), line);
    // The bounds leave room for rounding yet admit only two lines: with a line spacing of 14, the
    // height must be above 14 and below 35.
    EXPECT_LT(label.heightForWidth(160), 2 * line + line / 2) << "two lines high, not as many as the text needs";
    EXPECT_EQ(label.accessibleName(), longText);
    // The path in the text has no spaces to break at, so a minimum width taken from its longest
    // word would keep the row from shrinking.
    EXPECT_LT(label.minimumSizeHint().width(), 160) << "the row may make it narrower than its text";

    LineCappedLabel shortLabel(*f.theme, FontRole::caption, Token::textTertiary, "Kelvo rule · /tmp/x", 2);
    shortLabel.resize(400, shortLabel.heightForWidth(400));
    shortLabel.show();
    QCoreApplication::processEvents();
    // A text that fits comes back unchanged, with no line break and no ellipsis added.
    EXPECT_EQ(shortLabel.text(), "Kelvo rule · /tmp/x");
    EXPECT_LT(shortLabel.heightForWidth(400), line + line / 2);
}

TEST(EmptyState, MessageGetsTheHeightOfAllItsLines) {
    testing::WidgetFixture f;
    f.build();
    const QString message = "Kelvo reads every folder and shows what's biggest. Nothing is changed, and files in "
                            "iCloud are never downloaded.";
    for (bool withButton : {false, true}) {
        // Both forms are laid out, since a button below the message competes with it for height. A
        // null button stands for none.
        auto* button = withButton ? new StyledButton(*f.theme, StyledButton::Style::primary, "Map home folder") : nullptr;
        EmptyState state(*f.theme, "square.grid.3x3.square", "See what takes the space", message, button);
        state.resize(700, 500);
        state.show();
        QCoreApplication::processEvents();
        ThemedLabel* label = nullptr;
        // The message label is found by its full text because the state holds other labels too,
        // such as the title. The cast relies on the message being shown in a ThemedLabel.
        for (auto* candidate : state.findChildren<QLabel*>())
            if (candidate->text() == message) label = static_cast<ThemedLabel*>(candidate);
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->width(), 380);
        // The check uses the width the layout really gave, not the 380 limit, because a narrower
        // label needs more height.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the last line is cut";
        // Without this, a label wide enough for a single line would pass the check above without
        // testing any wrapping.
        EXPECT_GE(label->height(), 2 * label->fontMetrics().lineSpacing()) << "it wraps";
    }
}

TEST(PageHeader, LongMetaWrapsWithinTheHeaderAndShortOneStaysOneLine) {
    testing::WidgetFixture f;
    f.build();
    const QString longMeta = "Everything Kelvo moved to the Trash in the last 30 days. Kelvo never empties the Trash, so "
                             "you can put things back until you do.";
    for (const QString& meta : {longMeta, QString("Not mapped yet")}) {
        PageHeader header(*f.theme, "History", meta, new StyledButton(*f.theme, StyledButton::Style::primary, "Map"));
        // The header is given the height it asks for at 600, so a wrong answer from
        // heightForWidth() shows up below as a cut line.
        header.resize(600, header.heightForWidth(600));
        header.show();
        QCoreApplication::processEvents();
        QLabel* label = nullptr;
        for (auto* candidate : header.findChildren<QLabel*>())
            if (candidate->text() == meta) label = candidate;
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->geometry().right(), 600 - 24) << "inside the header";
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line cut";
        // Whole division drops any padding smaller than a line, so the result is the number of
        // full lines.
        int lines = label->height() / label->fontMetrics().lineSpacing();
        // One comparison covers both directions: the long text must wrap and the short one must
        // not.
        EXPECT_EQ(lines > 1, meta == longMeta) << meta.toStdString();
    }
}

// One header through a check's meta lines: each new text, the same text
// again and no meta at all give the height that text needs at that width.
TEST(PageHeader, HeightFollowsEachNewMeta) {
    testing::WidgetFixture f;
    f.build();
    const QString shortMeta = "Checking apps…";
    const QString longMeta = "Everything Kelvo moved to the Trash in the last 30 days. Kelvo never empties the Trash, so "
                             "you can put things back until you do.";
    PageHeader header(*f.theme, "History", shortMeta, new StyledButton(*f.theme, StyledButton::Style::primary, "Map"));
    header.resize(600, header.heightForWidth(600));
    header.show();
    QCoreApplication::processEvents();
    // This is the baseline for the steps below. They compare against it rather than against pixel
    // counts, which depend on the font.
    const int oneLine = header.heightForWidth(600);
    enum class Height { none, oneLine, more };
    struct Step {
        std::optional<QString> meta;
        Height height;
    };
    // The order matters: the long text is set twice to catch a height that changes on repetition,
    // then the short one must shrink it again, and a line must come back after there was none.
    for (const Step& step : {Step{longMeta, Height::more}, Step{longMeta, Height::more}, Step{shortMeta, Height::oneLine},
                             Step{std::nullopt, Height::none}, Step{shortMeta, Height::oneLine}}) {
        header.setMeta(step.meta);
        QCoreApplication::processEvents();
        const int height = header.heightForWidth(600);
        const std::string said = step.meta.value_or("(none)").toStdString();
        // Having no meta reads back as an empty string.
        EXPECT_EQ(header.meta(), step.meta.value_or(QString{})) << said;
        switch (step.height) {
        // Without a meta the header is lower than with one line, so the space is given up and not
        // left blank.
        case Height::none: EXPECT_LT(height, oneLine) << said; break;
        case Height::oneLine: EXPECT_EQ(height, oneLine) << said; break;
        case Height::more: EXPECT_GT(height, oneLine) << said; break;
        }
    }
}

// Emptying an inspector's column takes out its blocks however deep their
// rows nest, and their widgets go with them.
TEST(InspectorColumn, ClearTakesOutNestedBlocksAndTheirWidgets) {
    InspectorColumn column(InspectorColumn::ScrollFocus::tabStop);
    // A QPointer turns null when its widget is deleted, which is how the test sees the deletion
    // after clear().
    QPointer<QLabel> top = new QLabel("Top", column.content());
    column.blocks()->addWidget(top);
    auto* row = new QHBoxLayout;
    column.addBlock()->addLayout(row);
    auto* texts = new QVBoxLayout;
    row->addLayout(texts);
    auto* line = new QHBoxLayout;
    texts->addLayout(line);
    // The label's parent is the content widget, not the layout that places it, so deleting the
    // layouts alone would leave it behind. clear() has to walk down through row, texts and line to
    // find it.
    QPointer<QLabel> leaf = new QLabel("Leaf", column.content());
    line->addWidget(leaf);

    column.clear();
    // The pointers are read after pending events have run, so a deletion left to the event loop
    // counts too.
    testing::drainEvents();
    EXPECT_EQ(column.blocks()->count(), 0);
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(leaf.isNull()) << "a widget three layouts down goes too";
}

// The frame stacks the page's forms under its header and hairline, shows
// the progress line with the scan's text, and a replaced header leaves one
// header in place.
TEST(ScanPageFrame, ShowsFormsOrTheProgressUnderItsHeader) {
    testing::WidgetFixture f;
    f.build();
    ScanPageFrame frame(*f.theme, new PageHeader(*f.theme, "Large files", QString{}));
    auto* list = new QWidget(frame.forms());
    auto* empty = new QWidget(frame.forms());
    frame.addForm(list);
    frame.addForm(empty);
    frame.resize(700, 500);
    frame.show();
    frame.showProgress("Mapping…");
    auto labels = frame.progress()->findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(labels, [](QLabel* label) { return label->text() == "Mapping…"; }));
    EXPECT_TRUE(frame.progress()->isVisible());
    // Showing a form also hides the progress line; the page shows one or the other.
    frame.showForm(empty);
    EXPECT_EQ(frame.shownForm(), empty);
    EXPECT_FALSE(frame.progress()->isVisible());
    EXPECT_GT(frame.forms()->geometry().top(), frame.header()->geometry().bottom()) << "the list sits under the header";

    QPointer<PageHeader> first = frame.header();
    auto* other = new PageHeader(*f.theme, "Developer", QString{});
    // The swap happens while the frame is visible, with forms already in place.
    frame.setHeader(other);
    testing::drainEvents();
    EXPECT_EQ(frame.header(), other);
    EXPECT_TRUE(first.isNull()) << "the old header goes";
    // The position is checked again after the swap, because a new header simply added at the end
    // would land below the forms.
    EXPECT_GT(frame.forms()->geometry().top(), other->geometry().bottom());
}

}  // namespace
}  // namespace kelvo::app
