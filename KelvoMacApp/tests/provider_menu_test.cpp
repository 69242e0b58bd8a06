// The provider menu: the five groups with their headers, each provider's
// readiness asked at every opening (fake programs in a temporary home), the
// provider in use checked and named in the label, the footer, the compact
// names and the privacy tooltip.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacApp/sidekick/provider_menu.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/tests/widget_fixture.h"

namespace kelvo::app {
namespace {

using testing::drainEvents;
using P = SidekickProvider;

// Checks the provider menu's rows, labels, symbols and privacy texts against the state of the
// sidekick. Each test gets a temporary home, where install() and uninstall() add and remove fake
// programs that decide whether a provider reads as ready. The home is set before the context is
// built, and menus are then made from that context. items() and item() rebuild the menu before
// reading it, so each call stands for one opening. Requests to open the settings are collected in
// `opened` instead of showing a window.
struct ProviderMenus : ::testing::Test {
    testing::WidgetFixture f;
    QTemporaryDir home;
    AppContext* context = nullptr;
    std::vector<std::string> opened;

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        f.sidekick.home = home.path().toStdString();
        context = &f.build();
        // The tab name arrives as a view, and emplace_back makes a string of its own from it, so
        // the record outlives the call.
        context->openSettings = [this](std::string_view tab) { opened.emplace_back(tab); };
    }
    Sidekick& sidekick() { return f.model->sidekick(); }

    void install(const std::string& program) {
        std::filesystem::path bin = std::filesystem::path(home.path().toStdString()) / ".local/bin";
        std::filesystem::create_directories(bin);
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before its permissions change.
        std::ofstream(bin / program) << "#!/bin/sh\n";
        // A file made by a stream has no execute bit, so it is added here to make the file pass
        // for a program.
        std::filesystem::permissions(bin / program, std::filesystem::perms::owner_all);
    }
    void uninstall(const std::string& program) {
        // Removing a program that isn't there is no error; remove() then just returns false.
        std::filesystem::remove(std::filesystem::path(home.path().toStdString()) / ".local/bin" / program);
    }
};

// The items as texts: "—" a divider, "[x]" before a checked item, "(off)" after a disabled one.
QStringList items(ProviderMenu& menu) {
    menu.rebuild();
    QStringList texts;
    for (QAction* action : menu.menu()->actions()) {
        if (action->isSeparator()) {
            texts << "—";
            continue;
        }
        // Both marks can appear on one row: a provider in use that can't be picked reads "[x] …
        // (off)".
        texts << (action->isChecked() ? "[x] " : "") + action->text() + (action->isEnabled() ? "" : " (off)");
    }
    return texts;
}

// The text includes any suffix, so "Claude Code" isn't found while its row reads "Claude Code ·
// set up". The result is nullptr when no row matches.
QAction* item(ProviderMenu& menu, const QString& text) {
    menu.rebuild();
    for (QAction* action : menu.menu()->actions())
        if (action->text() == text) return action;
    return nullptr;
}

TEST(ProviderSuffix, FollowsReadinessThenTesting) {
    std::optional<std::string> problem = "Claude Code isn't installed.";
    struct Case {
        P provider;
        std::optional<std::string> problem;
        std::string_view suffix;
    } cases[] = {
        {P::claude, std::nullopt, ""},
        {P::codex, std::nullopt, " · experimental"},
        {P::claude, problem, " · set up"},
        {P::codex, problem, " · set up"},
    };
    // Readiness outranks the experimental mark: codex with a problem reads " · set up" alone, not
    // both suffixes.
    for (const Case& c : cases) EXPECT_EQ(providerSuffix(c.provider, c.problem), c.suffix) << c.provider.rawValue();
}

TEST_F(ProviderMenus, ListsTheFourGroupsThatCanAnswerWithEachProvidersReadinessAskedAtEachOpening) {
    // Two of the five AI apps are installed, so the list has both ready rows and " · set up" rows
    // in one group.
    install("claude");
    install("codex");
    ProviderMenu menu(*context, ProviderMenu::Form::full);
    QStringList expected{
        "On this computer (off)",
        // No on-device model here: the row says so and can't be picked.
        "[x] On-device model (on this computer) · unavailable on this system (off)",
        "—",
        "Local models (off)",
        "Ollama (local)",
        "LM Studio (local)",
        "—",
        "Your AI apps (off)",
        "Claude Code",
        "Codex · experimental",
        "Gemini CLI · set up",
        "Antigravity · set up",
        "OpenCode · set up",
        "—",
        "API key (off)",
        "Other (API key) · set up",
    };
    EXPECT_FALSE(items(menu).join("\n").contains("Tamri")) << "nothing still to come is offered";
    EXPECT_EQ(items(menu), expected) << "no footer for the on-device model";

    // Nothing is kept between openings: a program gone is " · set up" the next time.
    uninstall("claude");
    // Index 8 is the Claude Code row, counting headers and dividers: 0 to 2 are the first group
    // and its divider, 3 to 6 the local models and theirs, 7 the apps header.
    expected[8] = "Claude Code · set up";
    // The same menu object is read again, so a readiness answer kept from the first reading would
    // fail here.
    EXPECT_EQ(items(menu), expected);

    // Choosing an item chooses the provider; the label follows.
    item(menu, "Ollama (local)")->trigger();
    drainEvents();
    EXPECT_EQ(sidekick().defaultProvider(), P::ollama);
    EXPECT_EQ(menu.label(), "Ollama (local)");
    // The footer row appears once a provider with settings is chosen; the on-device model had
    // none.
    EXPECT_EQ(items(menu).back(), "Model and keys…");
}

TEST_F(ProviderMenus, WithNoChatTheLabelCheckmarkFooterAndTooltipFollowTheDefault) {
    for (P provider : P::allCases()) {
        // With no chat made, the default is the one source for the label, the checkmark and the
        // footer.
        sidekick().setDefaultProvider(provider);
        ProviderMenu full(*context, ProviderMenu::Form::full);
        std::string name(provider.rawValue());
        EXPECT_EQ(full.label(), shown(provider.title())) << name;
        EXPECT_EQ(full.symbol(), providerSymbol(provider)) << name;
        EXPECT_EQ(full.accessibleDescription(), shown(provider.privacy())) << name;
        QStringList checkedItems = items(full).filter("[x] ");
        if (provider == P::tamri) {
            // Not offered: a chat still on it checks nothing and has no settings.
            EXPECT_TRUE(checkedItems.isEmpty()) << name;
            EXPECT_NE(items(full).back(), "Model and keys…") << name;
            continue;
        }
        ASSERT_EQ(checkedItems.size(), 1) << name;
        // The start of the row is compared, since a suffix such as " · set up" may follow the
        // title.
        EXPECT_TRUE(checkedItems.front().startsWith("[x] " + shown(provider.title()))) << name;
        bool footer = provider != P::apple && provider != P::tamri;
        EXPECT_EQ(items(full).back() == "Model and keys…", footer) << name;
        if (!footer) continue;
        item(full, "Model and keys…")->trigger();
        EXPECT_EQ(opened, std::vector<std::string>{"Sidekick"}) << name;
        // Emptied for the next provider, whose check expects exactly one entry.
        opened.clear();
    }
    // shown() turns the wording for a Mac into wording for any computer, which is why the titles
    // and privacy texts above are compared through it.
    EXPECT_EQ(shown("On this Mac"), "On this computer");
}

TEST_F(ProviderMenus, TheFullFormNamesTheChatsModelAndTheCompactFormNeverDoes) {
    // Set before the chat is made, so that the new chat starts on Ollama.
    sidekick().setDefaultProvider(P::ollama);
    kit::UUID chat = sidekick().newThread();
    ProviderMenu full(*context, ProviderMenu::Form::full);
    ProviderMenu compact(*context, ProviderMenu::Form::compact);
    EXPECT_EQ(full.label(), "Ollama (local)") << "a chat without a model";
    sidekick().chooseModel(chat, "llama3.2:3b");
    drainEvents();
    EXPECT_EQ(full.label(), "Ollama (local) · llama3.2:3b");
    // The compact form drops both the model and the "(local)" of the title.
    EXPECT_EQ(compact.label(), "Ollama");

    struct Case {
        P provider;
        const char* name;
        const char* symbol;
    } cases[] = {
        {P::apple, "On this computer", "lock.shield"}, {P::claude, "Claude Code", "cloud"},
        {P::codex, "Codex", "cloud"},                  {P::gemini, "Gemini CLI", "cloud"},
        {P::antigravity, "Antigravity", "cloud"},      {P::opencode, "OpenCode", "cloud"},
        {P::ollama, "Ollama", "lock.shield"},          {P::lmstudio, "LM Studio", "lock.shield"},
        {P::custom, "API", "cloud"},                   {P::tamri, "Tamri AI", "cloud"},
    };
    // One chat is taken through the providers while both menus stay alive, so each round also
    // checks that an existing menu follows the change. The lock stands for the three that run on
    // this computer, the cloud for the others.
    for (const Case& c : cases) {
        // The current chat is empty: it takes the provider, and keeps a model.
        sidekick().setProvider(c.provider);
        // Chosen in every round, after the switch, so the full label is expected to end in the
        // same model name each time.
        sidekick().chooseModel(chat, "some-model");
        drainEvents();
        EXPECT_EQ(compact.label(), c.name);
        EXPECT_EQ(compact.symbol(), c.symbol) << c.name;
        EXPECT_EQ(full.label(), shown(c.provider.title()) + " · some-model");
        EXPECT_EQ(compact.accessibleDescription(), shown(c.provider.privacy()));
    }
}

TEST_F(ProviderMenus, TheCardAndPanelShowTheCompactFormAndThePageTheFullOne) {
    // The default provider is the on-device model, whose short and full names differ, so the label
    // alone tells which form a chat style uses.
    for (auto [style, label] : {std::pair{ChatStyle::floating, "On this computer"},
                                std::pair{ChatStyle::panel, "On this computer"},
                                std::pair{ChatStyle::page, "On-device model (on this computer)"}}) {
        SidekickChatView view(*context, style);
        ProviderMenu* menu = testing::descendant<ProviderMenu>(view);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->label(), label);
    }
}

}  // namespace
}  // namespace kelvo::app
