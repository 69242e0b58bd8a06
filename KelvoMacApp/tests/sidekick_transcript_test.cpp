// The assistant's transcript as screen readers and long chats meet it: each
// link its own object, bubbles read as who said what, table cells readable;
// rows made only near the view.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QScrollBar>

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
void readAll(QAccessibleInterface* face, std::vector<Read>& out) {
    if (!face) return;
    QString text;
    if (auto* shown = face->textInterface()) text = shown->text(0, shown->characterCount());
    out.push_back({face, face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description), text});
    for (int i = 0; i < face->childCount(); ++i) readAll(face->child(i), out);
}
std::vector<Read> readAll(QWidget* root) {
    std::vector<Read> out;
    readAll(QAccessible::queryAccessibleInterface(root), out);
    return out;
}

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
    EXPECT_EQ(links[0].name, "the site");
    EXPECT_EQ(links[1].name, "mail");
    for (const Read& link : links) {
        EXPECT_FALSE(link.face->state().invisible);
        QAccessibleInterface* text = link.face->parent()->parent();
        EXPECT_TRUE(text->rect().contains(link.face->rect())) << "over its words";
        EXPECT_GT(link.face->rect().width(), 0);
    }
    QAccessibleActionInterface* action = links[0].face->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->actionNames().value(0), QAccessibleActionInterface::pressAction());
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.workspace.opened, std::vector<std::string>{"https://kelvo.app"});

    auto bubble = [&](const QString& who) {
        for (const Read& each : read)
            if (each.description == who) return each;
        return Read{};
    };
    EXPECT_EQ(bubble("You").name, "what is big?");
    EXPECT_EQ(bubble("You").role, QAccessible::StaticText);
    std::vector<Read> reply_;
    readAll(bubble("Sidekick").face, reply_);
    QStringList texts;
    for (const Read& each : reply_)
        if (!each.text.isEmpty()) texts << each.text;
    EXPECT_EQ(texts, (QStringList{"See x, the site and mail.", "Name", "Size", "caches", "1 GB"}));
}

}  // namespace
}  // namespace kelvo::app
