// The assistant's full page and its inspector, the docked panel's divider and
// the "Sidekick" settings tab.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSemaphore>
#include <QThread>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "KelvoMCP/tests/chat_fake_server.h"
#include "KelvoMacApp/launch/updates.h"
#include "KelvoMacApp/model/sidekick/provider_settings.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "KelvoMacApp/pages/agents/register_agents.h"
#include "KelvoMacApp/settings/settings_views.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/root_window.h"
#include "KelvoMacApp/shell/settings_window.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/composer_field.h"
#include "KelvoMacApp/sidekick/panel_divider.h"
#include "KelvoMacApp/sidekick/program_status.h"
#include "KelvoMacApp/sidekick/register_sidekick.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_inspector.h"
#include "KelvoMacApp/sidekick/sidekick_page.h"
#include "KelvoMacApp/sidekick/sidekick_settings.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"
#include "platform/secrets/fakes/refusing_secret_store.h"
#include "platform/secrets/memory_secret_store.h"

namespace kelvo::app {
namespace {

namespace fs = std::filesystem;
using testing::drainEvents;
using testing::waitUntil;

// Base for the page, the divider and, by way of SidekickSettingsTab, the settings tab. It builds
// the context before each test; the derived fixture puts that off so it can choose a store first.
struct SidekickViews : ::testing::Test {
    testing::WidgetFixture f;
    AppContext* context = nullptr;
    void SetUp() override { context = &f.build(); }
    Sidekick& sidekick() { return f.model->sidekick(); }
};

// ---- the page and its inspector

TEST(SidekickPrivacyNote, PromisesNoShellOnlyWhereTheProviderKeepsToKelvosTools) {
    const std::string promise = " Sidekick only gets Kelvo's tools: no shell and no file access of its own.";
    // Goes through all the providers, so one added later is expected to carry the promise unless
    // it is named as an exception here.
    for (SidekickProvider provider : SidekickProvider::allCases()) {
        // Codex runs its own read-only shell and Antigravity has no tool limit.
        const bool ownAccess = provider == SidekickProvider::codex || provider == SidekickProvider::antigravity;
        EXPECT_EQ(sidekickPrivacyNote(provider), std::string(provider.privacy()) + (ownAccess ? "" : promise))
            << provider.rawValue();
    }
}

TEST_F(SidekickViews, InspectorShowsItsElevenItemsAndFollowsTheProviderInUse) {
    // With no chat yet, the inspector has only the default provider to go by.
    sidekick().setDefaultProvider(SidekickProvider::apple);
    SidekickInspector inspector(*context);
    inspector.resize(280, 600);
    inspector.show();
    drainEvents();

    QStringList eyebrows;
    for (auto* eyebrow : testing::descendants<Eyebrow>(inspector)) eyebrows << eyebrow->accessibleName().toLower();
    EXPECT_EQ(eyebrows, (QStringList{"sidekick", "it can't delete", "privacy"}));
    QStringList keys;
    for (auto* hint : testing::descendants<KeyHint>(inspector)) keys << hint->keys();
    EXPECT_EQ(keys, (QStringList{"Ctrl+J", "esc"}));
    QStringList texts;
    for (auto* label : testing::descendants<ThemedLabel>(inspector)) texts << label->text();
    EXPECT_TRUE(texts.contains("Open or close Sidekick on any page"));
    EXPECT_TRUE(texts.contains("Back to the side panel"));
    // Counts the layout's entries, and the closing stretch is one of them: 11 + 1 = 12.
    EXPECT_EQ(inspector.layout()->count(), 12) << "eleven items and the closing stretch";
    // A narrow inspector wraps a hint's words rather than cutting them: the
    // window's inspector column holds it at its own width.
    QWidget column;
    // Declared after its parent, so it is destroyed first and takes itself off the column. In the
    // other order the column would delete a child that lives on the stack.
    SidekickInspector narrow(*context, &column);
    narrow.setGeometry(0, 0, 240, 600);
    column.show();
    drainEvents();
    int hints = 0;
    for (auto* label : testing::descendants<ThemedLabel>(narrow)) {
        if (label->text() != "Open or close Sidekick on any page") continue;
        ++hints;
        // The right edge has to stay 16 points inside the inspector. The width and height checks
        // then make sure the words were wrapped with enough room rather than squeezed.
        EXPECT_LE(label->geometry().right(), narrow.contentsRect().right() - 16);
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << "cut";
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
    // Without this count the loop would pass even if the hint were never found.
    EXPECT_EQ(hints, 1);

    // No chat: the default provider's text, worded for this machine.
    EXPECT_EQ(inspector.privacy()->text(),
              shown("Apple's on-device model. Nothing leaves this Mac. Sidekick only gets Kelvo's tools: no shell and no "
                    "file access of its own."));
    // shown() swaps the Mac wording for a neutral one, so the provider's own text can stay the
    // same on every system.
    EXPECT_TRUE(inspector.privacy()->text().contains("Nothing leaves this computer."));
    // A new chat becomes current, so the text turns to Codex, whose text carries no promise about
    // tools.
    sidekick().newThread(SidekickProvider::codex);
    drainEvents();
    EXPECT_EQ(inspector.privacy()->text().toStdString(),
              "Through Codex and your OpenAI account. Questions and Kelvo's results go to OpenAI.");
    // The current chat's provider wins over the default.
    sidekick().setDefaultProvider(SidekickProvider::ollama);
    drainEvents();
    EXPECT_TRUE(inspector.privacy()->text().startsWith("Through Codex"));
    // With no current chat the default counts again, which by now is Ollama.
    sidekick().setCurrentID(std::nullopt);
    drainEvents();
    EXPECT_TRUE(inspector.privacy()->text().startsWith("A model running in Ollama on this computer."));
}

TEST_F(SidekickViews, ThePageIsTheChatViewMadeAnewEachTimeItShows) {
    // The views are registered before the window is made, as the window gets its page and
    // inspector through the registry.
    registerSidekickViews(f.registry);
    RootWindow window(*context);
    window.show();
    f.model->setPage(Page::sidekick);
    drainEvents();
    auto* page = dynamic_cast<SidekickPage*>(window.pageView());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->chatView()->style(), ChatStyle::page);
    EXPECT_NE(testing::descendant<SidekickInspector>(*window.inspectorColumn()), nullptr);
    // Text left in the composer marks this page, so the later check can tell a kept page from a
    // new one.
    page->chatView()->composer()->setPlainText("half a question");

    f.model->setPage(Page::overview);
    drainEvents();
    f.model->setPage(Page::sidekick);
    drainEvents();
    // The page has to be fetched again: the earlier pointer belongs to the page that was replaced.
    page = dynamic_cast<SidekickPage*>(window.pageView());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->chatView()->composer()->toPlainText().isEmpty());
}

// ---- the panel divider

// Presses at the divider's middle, moves by each step's horizontal distance
// from the press (in screen coordinates, as a person's pointer), and
// releases; the widths the assistant held after each step.
std::vector<double> drag(PanelDivider& divider, Sidekick& sidekick, std::initializer_list<double> steps) {
    // Moves are measured from one fixed point on the screen. The divider itself shifts when the
    // panel grows, so positions counted in its own coordinates would drift during a drag.
    const QPointF local(divider.width() / 2.0, 20);
    const QPointF origin = divider.mapToGlobal(local);
    // Straight to the widget: the application's delivery rounds positions
    // to whole pixels, and a fraction of a point must reach the divider.
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        // Maps to local coordinates at the moment of sending, so each event fits wherever the
        // divider stands by then.
        QMouseEvent event(type, divider.mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        // event() is protected in the widget but public in QObject. The call is virtual, so the
        // divider's own handling still runs.
        static_cast<QObject&>(divider).event(&event);
    };
    send(QEvent::MouseButtonPress, origin, Qt::LeftButton);
    std::vector<double> widths;
    for (double dx : steps) {
        send(QEvent::MouseMove, origin + QPointF(dx, 0), Qt::LeftButton);
        widths.push_back(sidekick.panelWidth());
    }
    // Lets go where the last step ended, or at the press when there were no steps. The check after
    // it shows that no drag start is left behind.
    send(QEvent::MouseButtonRelease, origin + QPointF(steps.size() ? *std::prev(steps.end()) : 0, 0), Qt::NoButton);
    EXPECT_FALSE(divider.start());
    return widths;
}

TEST_F(SidekickViews, DividerWidthsComeFromTheDragStartClampedTo300To720) {
    PanelDivider divider(*context);
    divider.resize(PanelDivider::kWidth, 400);
    divider.show();
    EXPECT_EQ(divider.width(), 8);
    EXPECT_EQ(divider.cursor().shape(), Qt::SizeHorCursor);

    struct Case {
        const char* what;
        std::initializer_list<double> steps;
        std::vector<double> widths;
    } cases[] = {
        {"100 left widens", {-100}, {500}},
        {"200 right stops at the narrowest", {200}, {300}},
        {"400 left stops at the widest", {-400}, {720}},
        {"back from the narrowest moves at once", {200, 150, 50}, {300, 300, 350}},
        {"back from the widest moves at once", {-400, -330, -250}, {720, 720, 650}},
        {"less than a pixel is no drag", {0.5, -0.6}, {400, 400}},
    };
    // The width is 400 minus the horizontal distance, held to 300 to 720. A move of 200 gives 200,
    // held at 300; -400 gives 800, held at 720. Coming back, 150 gives 250, still 300, and 50
    // gives 350. Counting from the drag's start, not from the last held width, is what makes the
    // divider follow at once.
    for (const Case& c : cases) {
        sidekick().setPanelWidth(400);
        // Clears whatever setting the width stored, so a value found after the drag was written by
        // the drag.
        f.defaults.remove("Kelvo.Sidekick.PanelWidth");
        EXPECT_EQ(drag(divider, sidekick(), c.steps), c.widths) << c.what;
        if (c.widths.back() == 400)
            EXPECT_FALSE(f.defaults.string("Kelvo.Sidekick.PanelWidth")) << "nothing written without a drag";
        else
            EXPECT_EQ(f.defaults.string("Kelvo.Sidekick.PanelWidth"), std::to_string(c.widths.back())) << c.what;
    }

    sidekick().setPanelWidth(400);
    drag(divider, sidekick(), {-100});
    // 400 becomes 500 after the first drag and 600 after the second, so each press must take the
    // width of that moment as its start.
    EXPECT_EQ(drag(divider, sidekick(), {-100}), std::vector<double>{600}) << "the second drag starts where the first ended";
}

TEST_F(SidekickViews, TheWindowPutsTheDividerBeforeTheDockedPanel) {
    registerSidekickViews(f.registry);
    sidekick().setPanelWidth(400);
    // The mode is set before the window is made, so the panel is docked from the first layout.
    sidekick().setMode(Sidekick::Mode::docked);
    RootWindow window(*context);
    window.resize(1500, 800);  // room for a 500-point panel beside the page and the inspector
    window.show();
    drainEvents();
    auto* divider = testing::descendant<PanelDivider>(window);
    ASSERT_NE(divider, nullptr);
    auto* panel = testing::descendant<SidekickChatView>(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 400);
    // Compared in the window's coordinates, as the two may have different parents: the divider's
    // right edge must touch the panel's left edge.
    EXPECT_EQ(divider->mapTo(&window, QPoint(divider->width(), 0)).x(), panel->mapTo(&window, QPoint(0, 0)).x());

    drag(*divider, sidekick(), {-100});
    drainEvents();
    // The drag changes only the assistant's width; the window has to carry it over to the panel.
    EXPECT_EQ(panel->width(), 500);
}

// ---- the settings tab

// A keyring that answers like the desktop's Secret Service.
class KeyringStore : public platform::MemorySecretStore {
public:
    // The keys still live in memory. Only the reported backend differs, and the caption's wording
    // depends on it.
    platform::SecretBackend backend() const override { return platform::SecretBackend::secretService; }
};

// Builds the answer of an OpenAI-style model list: an object whose "data" array has one object
// with an "id" per model.
mcp::HTTPResponse modelList(std::initializer_list<std::string_view> ids) {
    mcp::JSON::Array data;
    for (auto id : ids) data.push_back(mcp::JSON::pairs({{"id", id}}));
    mcp::HTTPResponse response;
    response.status = 200;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = mcp::JSON::pairs({{"data", mcp::JSON(std::move(data))}}).data();
    return response;
}

QStringList items(const QComboBox& picker) {
    QStringList texts;
    for (int i = 0; i < picker.count(); ++i) texts << picker.itemText(i);
    return texts;
}

// Nothing listens on port 1 of the loopback: a stopped server.
constexpr const char* kStopped = "http://127.0.0.1:1/v1";

// Settings tests pick their key store first and then call build(). The stores are declared before
// `keys`, which refers to one of them, so they are destroyed after it.
struct SidekickSettingsTab : SidekickViews {
    platform::MemorySecretStore memory;
    KeyringStore keyring;
    std::unique_ptr<SidekickKeys> keys;
    fs::path bin = fs::path(std::getenv("HOME")) / ".local/bin";

    // Left empty on purpose: the base would build the context at once, before a test has chosen
    // its store.
    void SetUp() override {}
    // This fixture's members are destroyed before those of its base, so the keys go while the
    // model in `f` still exists. Waiting for the pool here keeps its jobs from using them after
    // that. The made programs are removed so the next test doesn't find them.
    void TearDown() override {
        // The key read and the model lists run on the pool with these keys.
        if (f.model) f.model->pool().waitForDone();
        drainEvents();
        fs::remove_all(bin);
    }
    // The keys have to be handed over before f.build(), which makes the model that uses them.
    AppContext& build(platform::SecretStore& store) {
        keys = std::make_unique<SidekickKeys>(store);
        f.sidekick.keys = keys.get();
        context = &f.build();
        return *context;
    }
    // The pane is shown at once, and that starts the reading of the key and the model lists. The
    // caller owns it and may drop it early.
    std::unique_ptr<SidekickSettings> pane() {
        auto made = std::make_unique<SidekickSettings>(*context);
        made->resize(600, 900);
        made->show();
        return made;
    }
    // An executable script stands in for an installed program. It is only looked for here, so it
    // does nothing, but it needs the execute permission to count as one.
    void program(const std::string& name) {
        fs::create_directories(bin);
        std::ofstream(bin / name) << "#!/bin/sh\n";
        fs::permissions(bin / name, fs::perms::owner_all);
    }
};

TEST_F(SidekickSettingsTab, LocalPickersOfferFirstAvailableAndWhatEachServerLists) {
    build(memory);
    // The server lists its models out of order, so the picker's "alpha", "zeta" shows that they
    // are sorted.
    mcp::testing::ChatFakeServer lmstudio({modelList({"zeta", "alpha"})});
    f.defaults.setString("Kelvo.Sidekick.BaseURL.ollama", kStopped);
    f.defaults.setString("Kelvo.Sidekick.BaseURL.lmstudio", lmstudio.baseURL());
    // A name the server doesn't list. The picker must show no choice for it, yet the saved name
    // must not be overwritten.
    provider_settings::saveModel(f.defaults, "gone", SidekickProvider::lmstudio);
    auto settings = pane();
    QComboBox* ollama = settings->modelPicker(SidekickProvider::ollama);
    QComboBox* studio = settings->modelPicker(SidekickProvider::lmstudio);
    // Ollama is asked first, so its answer is in once LM Studio's is.
    ASSERT_TRUE(waitUntil([&] { return studio->count() == 3; }));
    EXPECT_EQ(items(*ollama), QStringList{"First available"});
    EXPECT_EQ(ollama->currentIndex(), 0) << "nothing saved reads as the first available model";
    EXPECT_EQ(items(*studio), (QStringList{"First available", "alpha", "zeta"}));
    EXPECT_EQ(studio->currentIndex(), -1) << "a saved name the server no longer lists";
    EXPECT_EQ(sidekick().savedModel(SidekickProvider::lmstudio), "gone");

    // The signal is sent by hand as a person's choice would send it: setCurrentIndex() alone
    // doesn't emit activated(). Entry 0 is stored as an empty name.
    ollama->activated(0);
    EXPECT_EQ(sidekick().savedModel(SidekickProvider::ollama), "");
    studio->setCurrentIndex(1);
    studio->activated(1);
    EXPECT_EQ(sidekick().savedModel(SidekickProvider::lmstudio), "alpha");

    // Refresh asks again; a server gone quiet leaves only "First available".
    f.defaults.setString("Kelvo.Sidekick.BaseURL.lmstudio", kStopped);
    // The address was changed behind the pane, so only a new request can find the server gone.
    settings->refreshButton(SidekickProvider::lmstudio)->click();
    ASSERT_TRUE(waitUntil([&] { return studio->count() == 1; }));
}

TEST_F(SidekickSettingsTab, AnAnswerArrivingAfterThePaneIsGoneIsDropped) {
    build(memory);
    mcp::testing::ChatFakeServer server({modelList({"alpha"})});
    f.defaults.setString("Kelvo.Sidekick.BaseURL.ollama", server.baseURL());
    f.defaults.setString("Kelvo.Sidekick.BaseURL.lmstudio", server.baseURL());
    // The pane is destroyed right after it was shown, while its first request may still be running
    // on the pool.
    pane().reset();
    f.model->pool().waitForDone();
    drainEvents();  // the answers come back to no pane
    // Both providers point at this server, so going on with the second after the pane has gone
    // would count two requests.
    EXPECT_LE(server.requests().size(), 1u);
}

TEST_F(SidekickSettingsTab, DefaultPickerNeverOffersTamriAndStoresAtOnce) {
    build(memory);
    auto settings = pane();
    QStringList expected;
    for (SidekickProvider provider : SidekickProvider::allCases())
        if (provider != SidekickProvider::tamri) expected << shown(provider.title());
    // Relies on the on-device provider being first in allCases(). It stays in the list with a note
    // instead of being left out.
    expected[0] += " · unavailable on this system";  // no on-device model here
    EXPECT_EQ(items(*settings->defaultPicker()), expected);
    EXPECT_FALSE(items(*settings->defaultPicker()).contains("Tamri AI"));

    const int claude = settings->defaultPicker()->findText("Claude Code");
    settings->defaultPicker()->setCurrentIndex(claude);
    // Stored as soon as it is chosen, with no button to press; the privacy text below the picker
    // changes with it.
    settings->defaultPicker()->activated(claude);
    drainEvents();
    EXPECT_EQ(sidekick().defaultProvider(), SidekickProvider::claude);
    EXPECT_EQ(f.defaults.string("Kelvo.Sidekick.Provider"), "claude");
    EXPECT_EQ(settings->defaultPrivacy()->text().toStdString(), SidekickProvider(SidekickProvider::claude).privacy());
    // Chosen elsewhere (the provider menu): the picker follows.
    sidekick().setDefaultProvider(SidekickProvider::ollama);
    drainEvents();
    EXPECT_EQ(settings->defaultPicker()->currentText(), "Ollama (local)");
}

TEST_F(SidekickSettingsTab, ProgramStatusesAreLookedUpAtEachDraw) {
    build(memory);
    // Two programs are there before the pane is drawn and the third is added later, so both
    // outcomes of the lookup are seen.
    program("claude");
    program("codex");
    auto settings = pane();
    drainEvents();
    EXPECT_EQ(settings->programStatus(SidekickProvider::claude)->text(), "Ready");
    EXPECT_EQ(settings->programStatus(SidekickProvider::codex)->text(), "Found · experimental");
    EXPECT_EQ(settings->programStatus(SidekickProvider::gemini)->text(), "Not installed");
    program("gemini");
    // repaint() paints before it returns, so the new status can be read straight away. It must
    // come from a fresh look and not from one remembered since the pane was made.
    settings->programStatus(SidekickProvider::gemini)->repaint();
    EXPECT_EQ(settings->programStatus(SidekickProvider::gemini)->text(), "Found · experimental");

    QLineEdit* model = settings->modelField(SidekickProvider::codex);
    EXPECT_EQ(model->placeholderText(), "Model (optional)");
    // No Return follows: the name is saved as it is typed.
    QTest::keyClicks(model, "o3");
    EXPECT_EQ(sidekick().savedModel(SidekickProvider::codex), "o3");
}

TEST_F(SidekickSettingsTab, AddressAndModelStoreEveryKeystrokeAndAClearedAddressStaysEmpty) {
    build(memory);
    auto settings = pane();
    QLineEdit* address = settings->addressField();
    EXPECT_FALSE(address->text().isEmpty()) << "the built-in address";
    address->selectAll();
    QTest::keyClick(address, Qt::Key_Backspace);
    // The stored value is empty, not absent. An absent one would bring the built-in address back
    // as soon as the person cleared the field to type another.
    EXPECT_EQ(f.defaults.string("Kelvo.Sidekick.BaseURL.custom"), "");
    EXPECT_EQ(provider_settings::baseURL(f.defaults, SidekickProvider::custom), "");
    QTest::keyClicks(address, "http://h");
    EXPECT_EQ(provider_settings::baseURL(f.defaults, SidekickProvider::custom), "http://h");
    QTest::keyClicks(settings->modelField(SidekickProvider::custom), "gpt");
    EXPECT_EQ(sidekick().savedModel(SidekickProvider::custom), "gpt");
}

TEST_F(SidekickSettingsTab, KeyIsReadOffTheGuiThreadSavedByButtonOrReturnAndRemovedWhenEmpty) {
    ASSERT_TRUE(keyring.set("custom", "sk-old-123").has_value());
    build(keyring);
    auto settings = pane();
    QLineEdit* field = settings->keyField();
    // The key is fetched on the pool, so the field is filled only after the pane is shown; hence
    // the wait.
    ASSERT_TRUE(waitUntil([&] { return field->text() == "sk-old-123"; }));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // The caption follows the keyring's first look, which lands on its own.
    ASSERT_TRUE(waitUntil([&] { return !settings->keyCaption()->text().isEmpty(); }));
    EXPECT_EQ(settings->keyCaption()->text(), "The key is stored in your keyring.");

    // What a screen reader can read of the field never holds the key.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(access, nullptr);
    // Looks at both ways a reader can get at the text: the plain properties here and the text
    // interface below, which a field need not offer.
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help})
        EXPECT_FALSE(access->text(kind).contains("sk-old")) << kind;
    if (QAccessibleTextInterface* text = access->textInterface()) {
        EXPECT_FALSE(text->text(0, text->characterCount()).contains("sk-old"));
        int start = 0, end = 0;
        EXPECT_FALSE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).contains("sk-old"));
    }

    // Cleared first, as typing would otherwise add to the old key.
    field->clear();
    QTest::keyClicks(field, "sk-new");
    QTest::keyClick(field, Qt::Key_Return);
    // Saved on the model's pool: the provider had a key before, so only the
    // keyring itself shows when the save is done.
    ASSERT_TRUE(waitUntil([&] { return keyring.get("custom").value() == "sk-new"; }));
    EXPECT_FALSE(sidekick().problem(SidekickProvider::custom));

    // Shown again, the pane reads the stored key again.
    settings->hide();
    // Changes the store directly, past the assistant, so only a new read on showing the pane can
    // bring this key into the field.
    ASSERT_TRUE(keyring.set("custom", "sk-other").has_value());
    settings->show();
    ASSERT_TRUE(waitUntil([&] { return field->text() == "sk-other"; }));

    // Saving an empty field removes the key. The provider then reports a problem, and that can be
    // waited for, unlike a change from one key to another.
    field->clear();
    settings->saveKeyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sidekick().problem(SidekickProvider::custom).has_value(); }));
    EXPECT_EQ(keyring.get("custom").value(), std::nullopt);
    EXPECT_TRUE(sidekick().problem(SidekickProvider::custom)) << "the provider menu shows it as needing setup";
}

TEST_F(SidekickSettingsTab, WithoutAKeyringTheCaptionSaysTheKeyLastsTheSession) {
    // The plain memory store reports itself as such, and the caption has to warn that the key
    // won't outlast the program.
    build(memory);
    auto settings = pane();
    // Known once the store was first asked, on the pool.
    ASSERT_TRUE(waitUntil([&] { return !settings->keyCaption()->text().isEmpty(); }));
    EXPECT_EQ(settings->keyCaption()->text(), "No keyring is running: the key is kept until Kelvo quits.");
}

// A save the keyring refused used to leave no trace: the field kept its text
// and the person believed the key stored.
TEST_F(SidekickSettingsTab, AKeyTheKeyringRefusesIsShownAsNotSavedAndTheOldKeyStays) {
    platform::RefusingSecretStore refusing;
    // Goes to the base class to put the old key in place before refusals are switched on.
    ASSERT_TRUE(refusing.MemorySecretStore::set("custom", "sk-old").has_value());
    build(refusing);
    auto settings = pane();
    ASSERT_TRUE(waitUntil([&] { return settings->keyField()->text() == "sk-old"; }));
    EXPECT_TRUE(settings->keyProblem()->isHidden());
    refusing.refuseWrites = true;
    settings->keyField()->clear();
    QTest::keyClicks(settings->keyField(), "sk-new");
    settings->saveKeyButton()->click();
    // The save runs on the pool, so the refusal reaches the assistant later. The pane shows it
    // once its events have been handled.
    ASSERT_TRUE(waitUntil([&] { return sidekick().keyProblem().has_value(); }));
    drainEvents();
    EXPECT_FALSE(settings->keyProblem()->isHidden());
    EXPECT_EQ(settings->keyProblem()->text(), "The key wasn't saved: the keyring is locked.");
    EXPECT_EQ(settings->keyField()->text(), "sk-new") << "the typed key stays to try again";
    EXPECT_EQ(refusing.MemorySecretStore::get("custom").value(), "sk-old");
    EXPECT_FALSE(sidekick().problem(SidekickProvider::custom)) << "the old key still answers";

    refusing.refuseWrites = false;
    // Pressing the button again without retyping is enough, since the refused key was left in the
    // field. The message must go once the save succeeds.
    settings->saveKeyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sidekick().keyProblem().has_value(); }));
    drainEvents();
    EXPECT_TRUE(settings->keyProblem()->isHidden());
}

TEST_F(SidekickSettingsTab, TheTabIsFourthOfFive) {
    build(memory);
    Updates none("", nullptr);
    // As the composition root registers them.
    registerSettingsViews(f.registry, none, std::getenv("HOME"));
    registerSidekickSettings(f.registry);
    registerAgentsViews(f.registry, "/opt/Kelvo.app");
    SettingsWindow window(*context);
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{"General", "Appearance", "Ignored", "Sidekick", "Agents"}));
    // Tabs are chosen by their title, and the widget behind this one must be the assistant's
    // settings.
    window.showTab("Sidekick");
    EXPECT_NE(dynamic_cast<SidekickSettings*>(tabs->currentWidget()), nullptr);
}

// A keyring that counts what is asked of it on the GUI thread and keeps every
// other caller waiting until released, as one that must first be started does.
class HangingKeyring : public platform::MemorySecretStore {
public:
    ~HangingKeyring() override { release(); }
    std::expected<std::optional<std::string>, platform::SecretStoreError> get(std::string_view account) override {
        // Each call passes the gate before it reaches the store, so a caller on the pool is held
        // up for as long as a slow keyring would hold it.
        wait();
        return MemorySecretStore::get(account);
    }
    std::expected<void, platform::SecretStoreError> set(std::string_view account, std::string_view secret) override {
        wait();
        return MemorySecretStore::set(account, secret);
    }
    std::expected<void, platform::SecretStoreError> remove(std::string_view account) override {
        wait();
        return MemorySecretStore::remove(account);
    }
    platform::SecretBackend backend() const override {
        wait();
        return platform::SecretBackend::secretService;
    }
    // May be called both by the test and by the destructor: exchange() returns the earlier value,
    // so only the first call opens the gate.
    void release() {
        if (!released_.exchange(true)) gate_.release();
    }
    std::atomic<int> guiCalls{0};

private:
    // On the GUI thread the call is counted and goes through, because waiting there would freeze
    // the test instead of failing it. Other threads take the single permit and give it back at
    // once, so one release lets every waiter through in turn.
    void wait() const {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            // backend() is const and counts as well, so the constness is cast away here.
            ++const_cast<HangingKeyring*>(this)->guiCalls;
            return;
        }
        gate_.acquire();
        gate_.release();
    }
    // Starts with no permit, so the first caller on the pool has to wait.
    mutable QSemaphore gate_{0};
    std::atomic<bool> released_{false};
};

TEST(SidekickKeyring, TheModelAndTheFirstWindowNeverAskTheKeyringOnTheGuiThread) {
    HangingKeyring keyring;
    // Calls the base class directly, so putting the key in place is neither held at the gate nor
    // counted.
    ASSERT_TRUE(keyring.MemorySecretStore::set("custom", "sk-1").has_value());
    SidekickKeys keys(keyring);
    testing::WidgetFixture f;
    f.sidekick.keys = &keys;
    f.defaults.values["Kelvo.Sidekick.Mode"] = "docked";  // the panel, with its provider label, in the first window
    registerSidekickViews(f.registry);
    registerSidekickSettings(f.registry);
    f.build();
    {
        RootWindow window(*f.context);
        window.show();
        drainEvents();
        // The window is up and its events are handled while the keyring still hangs, so drawing it
        // can't have depended on an answer.
        EXPECT_EQ(keyring.guiCalls.load(), 0);
        EXPECT_EQ(f.model->sidekick().keyBackend(), std::nullopt) << "the look waits on the pool, not the window";
        EXPECT_TRUE(f.model->sidekick().problem(SidekickProvider::custom)) << "unknown reads as no key for now";

        // Opens the gate; the waiting look goes on, and its result arrives through the event loop
        // that waitUntil() keeps running.
        keyring.release();
        ASSERT_TRUE(waitUntil([&] { return f.model->sidekick().keyBackend().has_value(); }));
        EXPECT_FALSE(f.model->sidekick().problem(SidekickProvider::custom)) << "the key the look found";
        EXPECT_EQ(keyring.guiCalls.load(), 0);
    }
    // Lets the remaining jobs finish while the keys and the keyring they use still exist.
    f.model->pool().waitForDone();
}

}  // namespace
}  // namespace kelvo::app
