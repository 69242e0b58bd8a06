// The assistant's transcript as screen readers and long chats meet it: each
// link its own object, bubbles read as who said what, table cells readable;
// rows made only near the view; a reply repainted in part as it changes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "KelvoMacApp/sidekick/markdown_text.h"
#include "KelvoMacApp/sidekick/markdown_view.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_transcript.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using Role = SidekickMessage::Role;
using testing::drainEvents;

struct SidekickTranscriptTest : ::testing::Test {
    testing::WidgetFixture f;
    AppContext* context = nullptr;
    void SetUp() override { context = &f.build(); }
    Sidekick& sidekick() { return f.model->sidekick(); }

    std::unique_ptr<SidekickChatView> view(QSize size = {420, 600}) {
        auto made = std::make_unique<SidekickChatView>(*context, ChatStyle::panel);
        made->resize(size);
        made->show();
        // Rows are made as events run, so the transcript is ready to inspect only after this.
        drainEvents();
        return made;
    }
};

// Every object under `face` as (role, name, description, text), depth first.
struct Read {
    QAccessibleInterface* face;
    QAccessible::Role role;
    QString name, description, text;
};
// A null face adds nothing, so callers may pass the result of a failed lookup. The text is filled
// only for objects with a text interface. The face pointers belong to Qt, so the widgets read must
// stay alive for as long as a test uses them.
void readAll(QAccessibleInterface* face, std::vector<Read>& out) {
    if (!face) return;
    QString text;
    if (auto* shown = face->textInterface()) text = shown->text(0, shown->characterCount());
    out.push_back({face, face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description), text});
    for (int i = 0; i < face->childCount(); ++i) readAll(face->child(i), out);
}
// The texts under `root`, top to bottom (MarkdownText has no meta-object of its own to find it by).
QList<MarkdownText*> textsIn(QWidget* root) {
    QList<MarkdownText*> found;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (auto* text = dynamic_cast<MarkdownText*>(widget)) found << text;
    return found;
}
std::vector<Read> readAll(QWidget* root) {
    std::vector<Read> out;
    readAll(QAccessible::queryAccessibleInterface(root), out);
    return out;
}

// The message mixes a file address, two links that count and a table, so one reading of the tree
// covers the links, their press action, the bubbles and the cells.
TEST_F(SidekickTranscriptTest, EachWebLinkIsItsOwnObjectAndBubblesAndCellsRead) {
    kit::UUID chat = sidekick().newThread();
    sidekick().append(chat, SidekickMessage::make(Role::user, "what is big?"));
    auto reply = SidekickMessage::make(Role::assistant,
                                       "See [x](file:///etc/passwd), [**the** site](https://kelvo.app) and "
                                       "[mail](mailto:me@example.com).\n| Name | Size |\n|--|--|\n| caches | 1 GB |");
    sidekick().append(chat, reply);
    auto chatView = view();
    std::vector<Read> read = readAll(chatView->transcript());

    std::vector<Read> links;
    for (const Read& each : read)
        if (each.role == QAccessible::Link) links.push_back(each);
    ASSERT_EQ(links.size(), 2u) << "x of a file: address is plain text";
    // The name is what the reader sees: the asterisks round "the" are gone.
    EXPECT_EQ(links[0].name, "the site");
    EXPECT_EQ(links[1].name, "mail");
    for (const Read& link : links) {
        EXPECT_FALSE(link.face->state().invisible);
        QAccessibleInterface* text = link.face->parent();
        // Both rectangles are in screen coordinates, so the link's can be compared directly with
        // that of the text it belongs to.
        EXPECT_TRUE(text->rect().contains(link.face->rect())) << "over its words";
        EXPECT_GT(link.face->rect().width(), 0);
    }
    QAccessibleActionInterface* action = links[0].face->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->actionNames().value(0), QAccessibleActionInterface::pressAction());
    action->doAction(QAccessibleActionInterface::pressAction());
    testing::drainEvents();  // a press acts after the reader's call
    EXPECT_EQ(f.workspace.opened, std::vector<std::string>{"https://kelvo.app"});

    // Finds a bubble by its description, which says who spoke. If there is none, the empty Read
    // has a null face, which readAll() passes over, so the checks below fail instead of crashing.
    auto bubble = [&](const QString& who) {
        for (const Read& each : read)
            if (each.description == who) return each;
        return Read{};
    };
    EXPECT_EQ(bubble("You").name, "what is big?");
    EXPECT_EQ(bubble("You").role, QAccessible::StaticText);
    // Read again from the reply's own bubble, so that the list holds none of the person's words.
    std::vector<Read> reply_;
    readAll(bubble("Sidekick").face, reply_);
    QStringList texts;
    for (const Read& each : reply_)
        if (!each.text.isEmpty()) texts << each.text;
    // The file link's "x" stays as plain words in the sentence. The table's dashed line yields no
    // text, and the cells come row by row.
    EXPECT_EQ(texts, (QStringList{"See x, the site and mail.", "Name", "Size", "caches", "1 GB"}));
}

// Pressing a text brings in a selectable one with the same words. The counts before and after show
// that a screen reader meets the words once either way, not once for each object.
TEST_F(SidekickTranscriptTest, APressedTextIsReadOnceThroughItsSelectableTextWithItsLink) {
    MarkdownView reply(*f.theme, f.model->pool(), [](const QString&) {});
    reply.resize(300, 200);
    reply.setText("first words\n\nwords to read at the [site](https://kelvo.app)");
    reply.show();
    drainEvents();
    MarkdownText* text = textsIn(&reply).back();
    auto reads = [&](const QString& wanted) {
        std::vector<Read> read = readAll(&reply);
        return std::count_if(read.begin(), read.end(), [&](const Read& each) { return each.text == wanted; });
    };
    EXPECT_EQ(reads("words to read at the site"), 1);
    // A point just inside the top left corner, so the press lands at the start of the text and not
    // on the link at its end.
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_NE(text->selectable(), nullptr);
    EXPECT_EQ(reads("words to read at the site"), 1);
    EXPECT_EQ(reads("first words"), 1);
    std::vector<Read> read = readAll(&reply);
    EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const Read& each) { return each.role == QAccessible::Link; }), 1);
}

// The heading and the two bullets make three texts. The pointers taken here are compared after the
// next setText(), which tells a block that was kept from one made again with equal words.
TEST_F(SidekickTranscriptTest, AGrowingReplyWritesItsLastBlockInPlaceWithItsLinks) {
    MarkdownView reply(*f.theme, f.model->pool(), [&](const QString& address) { f.workspace.openAddress(address.toStdString()); });
    reply.setText("# Disk\n- first\n- gro");
    reply.show();
    auto texts = [&] { return textsIn(&reply); };
    ASSERT_EQ(texts().size(), 3);
    MarkdownText* first = texts()[1];
    MarkdownText* last = texts()[2];
    // Only the last item differs from the text before. No events are drained before the checks, so
    // setText() has to bring the blocks up to date before it returns.
    reply.setText("# Disk\n- first\n- growing, see [site](https://kelvo.app)");
    ASSERT_EQ(texts().size(), 3);
    EXPECT_EQ(texts()[1], first) << "a finished block is kept";
    EXPECT_EQ(texts()[2], last) << "the growing block is written in place";
    EXPECT_EQ(last->toPlainText(), "growing, see site");
    std::vector<Read> read = readAll(&reply);
    auto link = std::find_if(read.begin(), read.end(), [](const Read& each) { return each.role == QAccessible::Link; });
    ASSERT_NE(link, read.end());
    EXPECT_EQ(link->name, "site");
    reply.setText("# Disk\n- first\n\nthen a paragraph");
    // The second bullet has given way to a paragraph. A replaced text still waiting to be deleted
    // as a child of the reply would be found too and make this four.
    EXPECT_EQ(texts().size(), 3);
    EXPECT_EQ(texts()[2]->toPlainText(), "then a paragraph");
}

TEST_F(SidekickTranscriptTest, OnlyRowsNearTheViewHaveWidgetsAndAFarRowKeepsItsNewText) {
    kit::UUID chat = sidekick().newThread();
    std::vector<kit::UUID> ids;
    for (int i = 0; i < 200; ++i) {
        // Odd numbers are the assistant's and even ones the person's, which the cast further down
        // relies on.
        auto message = SidekickMessage::make(i % 2 ? Role::assistant : Role::user,
                                             "- reply " + std::to_string(i) + "\n- with a second line of words");
        ids.push_back(message.id);
        sidekick().append(chat, message);
    }
    auto chatView = view({420, 400});
    SidekickTranscript& transcript = *chatView->transcript();
    // row() gives null for a message that has no widget at the moment, so this counts the rows
    // that really exist out of the 200.
    auto live = [&] { return std::count_if(ids.begin(), ids.end(), [&](auto& id) { return transcript.row(id); }); };
    QWidget* last = transcript.row(ids.back());
    ASSERT_NE(last, nullptr);
    // The last row's lower edge, taken into viewport coordinates, falls exactly on the viewport's
    // lower edge.
    EXPECT_EQ(last->mapTo(transcript.viewport(), QPoint(0, last->height())).y(), transcript.viewport()->height())
        << "opened at the newest message";
    EXPECT_EQ(transcript.row(ids.front()), nullptr);
    EXPECT_LT(live(), 60);

    // This message is far above the view and has no widget, so the new text has to be kept with
    // the message and used when its row is made.
    sidekick().replaceText(chat, ids[1], "changed far away");
    drainEvents();
    // The one scroll counted is the jump to the newest message when the chat was opened.
    EXPECT_EQ(transcript.scrolls(), 1) << "a replaced text does not scroll";
    transcript.verticalScrollBar()->setValue(0);
    drainEvents();
    ASSERT_NE(transcript.row(ids[1]), nullptr);
    // The cast is unchecked; it holds because ids[1] is an assistant message, whose row is a
    // MarkdownView.
    EXPECT_EQ(static_cast<MarkdownView*>(transcript.row(ids[1]))->text(), "changed far away");
    EXPECT_EQ(transcript.row(ids.back()), nullptr) << "let go three screens away";
    EXPECT_LT(live(), 60);
    // Rows stand one under the other, 12 apart, whatever was guessed before.
    for (std::size_t i = 0; i + 1 < 6; ++i) {
        QWidget* upper = transcript.row(ids[i]);
        QWidget* lower = transcript.row(ids[i + 1]);
        // QRect::bottom() is the last pixel inside, hence the 1 before the gap of 12: a row from 0
        // with height 40 has its bottom at 39, and the next starts at 52.
        EXPECT_EQ(lower->geometry().top(), upper->geometry().bottom() + 1 + 12) << i;
    }
}

// Here a single row is far taller than the view, so limiting the rows isn't enough: the blocks
// inside the row have to come and go with the scrolling too.
TEST_F(SidekickTranscriptTest, ALongReplyMakesOnlyTheBlocksTheViewReaches) {
    kit::UUID chat = sidekick().newThread();
    std::string text;
    // The blank line after each sentence makes it a paragraph, and so a block, of its own.
    for (int i = 0; i < 300; ++i) text += "Paragraph " + std::to_string(i) + " of a long answer about your disk.\n\n";
    auto reply = SidekickMessage::make(Role::assistant, text);
    sidekick().append(chat, SidekickMessage::make(Role::user, "tell me all"));
    sidekick().append(chat, reply);
    auto chatView = view({420, 400});
    SidekickTranscript& transcript = *chatView->transcript();
    auto* row = static_cast<MarkdownView*>(transcript.row(reply.id));
    ASSERT_NE(row, nullptr);
    auto shownTexts = [&] {
        QStringList texts;
        for (auto* each : textsIn(row)) texts << each->toPlainText();
        return texts;
    };
    EXPECT_LT(shownTexts().size(), 60);
    EXPECT_TRUE(shownTexts().contains("Paragraph 299 of a long answer about your disk."));
    EXPECT_FALSE(shownTexts().contains("Paragraph 0 of a long answer about your disk."));
    // Taken while the upper blocks have only been measured. After the scroll to the top they are
    // real widgets, and an equal height shows the measuring was right, so the scroll range doesn't
    // shift as blocks are made.
    int height = row->height();
    transcript.verticalScrollBar()->setValue(0);
    drainEvents();
    EXPECT_TRUE(shownTexts().contains("Paragraph 0 of a long answer about your disk."));
    EXPECT_FALSE(shownTexts().contains("Paragraph 299 of a long answer about your disk."));
    EXPECT_LT(shownTexts().size(), 60);
    EXPECT_EQ(row->height(), height) << "measured text and made blocks agree";
}

// The window's backing store as the repaints left it, inside `area`.
QImage painted(QWidget& window, const QRect& area) {
    // Both images are turned into the same format without alpha, so that == compares what is seen
    // and not how it is stored.
    return window.screen()->grabWindow(window.winId()).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
}
// The same area painted afresh.
QImage paintedAfresh(QWidget& window, const QRect& area) {
    return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(SidekickTranscriptTest, AReplyRepaintedAsItChangesShowsWhatAFreshPaintShows) {
    QWidget window;
    window.resize(400, 300);
    // Declared after its parent window, so it is destroyed first and takes itself off the window's
    // children; the other way round, the window would try to delete an object on the stack.
    MarkdownView reply(*f.theme, f.model->pool(), [](const QString&) {}, &window);
    reply.setGeometry(0, 0, 400, 300);
    window.show();
    drainEvents();
    const QRect whole(0, 0, 400, 300);
    // Each text is set over the one before, so the order matters: bullets move down, bullets go, a
    // list turns into a paragraph, and a list comes back at the top. Pixels left over from the
    // earlier text would show as a difference.
    for (const char* text : {"- one\n- two\n- three", "Lead line.\n\n- one\n- two\n- three", "Lead line.\n\n- one",
                             "Lead line.\n\nNo list any more.", "- back\n- again"}) {
        reply.setText(text);
        // Lets the repaint asked for by setText() happen first, as painted() only reads what is
        // already drawn.
        drainEvents();
        EXPECT_TRUE(painted(window, whole) == paintedAfresh(window, whole)) << text;
    }
}

TEST_F(SidekickTranscriptTest, AChatRepaintedAsItChangesShowsWhatAFreshPaintShows) {
    kit::UUID chat = sidekick().newThread();
    sidekick().append(chat, SidekickMessage::make(Role::user, "what is big?"));
    sidekick().append(chat, SidekickMessage::make(Role::assistant, "- one\n- two\n- three"));
    auto chatView = view({420, 600});
    SidekickTranscript& transcript = *chatView->transcript();
    // The viewport's place in chat view coordinates, which both images are cut by. It is worked
    // out once, so it holds only while the viewport keeps its place and size through the steps.
    const QRect area(transcript.viewport()->mapTo(chatView.get(), QPoint(0, 0)), transcript.viewport()->size());
    // Without this, a screen that hands back nothing, or an image at another scale, would show up
    // below as a painting error.
    ASSERT_EQ(painted(*chatView, area).size(), area.size()) << "the screen hands back the backing store";
    // Growing, bullets moving down, bullets going, a bullet made a paragraph
    // in its place, and a reply that passes the view's bottom.
    std::string longer;
    for (int i = 0; i < 40; ++i) longer += "- item " + std::to_string(i) + " of a list longer than the view\n";
    // The last step shrinks the reply from longer than the view to one line, so everything it
    // covered has to be painted over, and the scroll position has to come back with it.
    const std::vector<std::string> steps{"- one\n- two\n- three, and it grows",
                                         "Lead line.\n\n- one\n- two\n- three, and it grows",
                                         "Lead line.\n\n- one",
                                         "Lead line.\n\nNo list any more.",
                                         "Lead line.\n\n" + longer,
                                         "A short answer."};
    for (const std::string& text : steps) {
        sidekick().setAssistant(text, chat);
        drainEvents();
        EXPECT_TRUE(painted(*chatView, area) == paintedAfresh(*chatView, area)) << text;
    }
}

}  // namespace
}  // namespace kelvo::app
