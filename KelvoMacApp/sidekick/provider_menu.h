#pragma once
// The provider picker: a borderless button naming the provider in use (the
// current chat's, or the default one when no chat is current) beside
// "lock.shield" for the providers that keep everything on this computer and
// "cloud" for the rest; its tooltip is that provider's privacy sentence. The
// full form names the provider and the chat's model, the compact form a
// short fixed name. Each time the menu opens it lists the four groups that
// can answer with their headers and every provider with its readiness asked
// anew (" · set up", " · experimental"), the one in use checked, and "Model
// and keys…" for providers that have settings. Tamri AI, still to come, is
// not offered.

#include <optional>
#include <string>
#include <string_view>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/sidekick/menu_button.h"

namespace kelvo::app {

// The state written after a provider's title in the menu, from its
// readiness problem (none: ready).
std::string_view providerSuffix(SidekickProvider provider, const std::optional<std::string>& problem);
// Written instead, in the menu and the settings picker, after the on-device
// provider where this system has no on-device model.
inline constexpr std::string_view kUnavailableHere = " · unavailable on this system";
// The compact form's fixed name, as the product writes it.
std::string_view compactProviderName(SidekickProvider provider);
// "lock.shield" for the providers that keep everything here, else "cloud".
std::string_view providerSymbol(SidekickProvider provider);

class ProviderMenu : public MenuButton {
public:
    enum class Form { full, compact };

    ProviderMenu(AppContext& context, Form form, QWidget* parent = nullptr);

    // Makes the menu's items, asking each provider's readiness now.
    void rebuild();
    // The provider in use: the current chat's, else the default one.
    static SidekickProvider selected(const Sidekick& sidekick);

private:
    void refresh();

    AppContext& context_;
    Form form_;
    Observer observer_;
};

}  // namespace kelvo::app
