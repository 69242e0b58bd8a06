/*
 * Shows the provider in use on a button and lets the person pick another from its menu. The
 * button's label and tooltip are set by refresh(), which reads the model under the observer and so
 * follows its changes. The menu is filled separately, by rebuild(), just before it shows, and
 * stays empty until then. Picking an item writes the provider to the assistant, and the label
 * catches up through the observer.
 */
#include "KelvoMacApp/sidekick/provider_menu.h"

#include <QMenu>

#include "KelvoMacApp/shell/components/accessibility.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

// A problem hides the experimental mark: an untested provider that also needs setting up reads " ·
// set up" alone.
std::string_view providerSuffix(SidekickProvider provider, const std::optional<std::string>& problem) {
    if (problem) return " · set up";
    return provider.tested() ? "" : " · experimental";
}

std::string_view compactProviderName(SidekickProvider provider) {
    switch (provider) {
    case SidekickProvider::apple: return "On this Mac";
    case SidekickProvider::claude: return "Claude Code";
    case SidekickProvider::codex: return "Codex";
    case SidekickProvider::gemini: return "Gemini CLI";
    case SidekickProvider::antigravity: return "Antigravity";
    case SidekickProvider::opencode: return "OpenCode";
    case SidekickProvider::ollama: return "Ollama";
    case SidekickProvider::lmstudio: return "LM Studio";
    case SidekickProvider::custom: return "API";
    case SidekickProvider::tamri: break;
    }
    // Reached by `tamri`, which breaks out of the switch. Having no default there lets a compiler
    // that checks enum switches point out a provider added without a name.
    return "Tamri AI";
}

std::string_view providerSymbol(SidekickProvider provider) {
    switch (provider) {
    case SidekickProvider::apple:
    case SidekickProvider::ollama:
    case SidekickProvider::lmstudio: return "lock.shield";
    // A provider added later gets the cloud until it is listed above, so it makes no claim of
    // privacy by accident.
    default: return "cloud";
    }
}

SidekickProvider ProviderMenu::selected(const Sidekick& sidekick) {
    const SidekickThread* current = sidekick.current();
    return current ? current->provider : sidekick.defaultProvider();
}

ProviderMenu::ProviderMenu(AppContext& context, Form form, QWidget* parent)
    : MenuButton(context.theme, FontRole::callout, parent),
      context_(context),
      form_(form),
      observer_([this] { refresh(); }, this) {
    connect(menu(), &QMenu::aboutToShow, this, [this] { rebuild(); });
    // Its natural size: it neither grows nor shrinks with the header.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void ProviderMenu::refresh() {
    QString text;
    QString privacy;
    SidekickProvider provider = SidekickProvider::apple;
    // What is read in here is what the observer watches, so the model reads stay inside, while the
    // label and tooltip are set afterwards from the copied strings.
    observer_.track([&] {
        const Sidekick& sidekick = context_.model.sidekick();
        provider = selected(sidekick);
        privacy = shown(provider.privacy());
        if (form_ == Form::compact) {
            text = shown(compactProviderName(provider));
            return;
        }
        text = shown(provider.title());
        const SidekickThread* current = sidekick.current();
        // A model name is the server's own, shown as it is.
        if (current && current->model && !current->model->empty()) text += " · " + oneLine(*current->model);
    });
    setLabel(std::string(providerSymbol(provider)), text);
    setPlainToolTip(this, privacy);
}

void ProviderMenu::rebuild() {
    QMenu* items = menu();
    items->clear();
    Sidekick& sidekick = context_.model.sidekick();
    SidekickProvider chosen = selected(sidekick);
    for (SidekickProvider::Kind kind : SidekickProvider::allKinds()) {
        // Our own model is not here yet: a menu offers only what can be picked.
        if (kind == SidekickProvider::Kind::ours) continue;
        // The menu is empty at the first section, so separators come between sections and none
        // stands on top.
        if (!items->isEmpty()) items->addSeparator();
        // A section's header as a disabled item: Fusion draws a titled
        // section as a bare line, and screen readers read an item.
        items->addAction(shown(SidekickProvider::rawValue(kind)))->setEnabled(false);
        // Goes through the whole list once per section, so providers keep the order of allCases()
        // within their own section.
        for (SidekickProvider provider : SidekickProvider::allCases()) {
            if (provider.kind() != kind) continue;
            // A provider this system can never run reads so and can't be picked.
            const bool missing = provider == SidekickProvider::apple && sidekick.onDeviceModelMissing();
            // For a missing on-device model the fixed suffix replaces the readiness text, and the
            // provider's problem is not asked for at all.
            std::string_view suffix = missing ? kUnavailableHere : providerSuffix(provider, sidekick.problem(provider));
            QAction* item = items->addAction(shown(provider.title()) + shown(suffix), this,
                                             [&sidekick, provider] { sidekick.setProvider(provider); });
            item->setCheckable(true);
            item->setChecked(provider == chosen);
            item->setEnabled(!missing);
        }
    }
    SidekickProvider::Kind kind = chosen.kind();
    // The settings item depends on the provider in use when the menu opens: with an on-device one
    // the menu ends here, without a trailing separator.
    if (kind == SidekickProvider::Kind::onDevice || kind == SidekickProvider::Kind::ours) return;
    items->addSeparator();
    items->addAction(shown("Model and keys…"), this, [this] {
        // The callback may be unset, and calling an empty std::function would throw.
        if (context_.openSettings) context_.openSettings("Sidekick");
    });
}

}  // namespace kelvo::app
