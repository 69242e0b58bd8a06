#pragma once
// Each provider's own preferences: the chosen model and the server's base
// address, with the built-in local addresses. Plain texts under
// "Kelvo.Sidekick.Model.<raw>" and "Kelvo.Sidekick.BaseURL.<raw>". Qt-free.

#include <optional>
#include <string>
#include <string_view>

#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app::provider_settings {

std::string modelKey(SidekickProvider provider);
std::string baseURLKey(SidekickProvider provider);

// The stored model; none when nothing is stored.
std::optional<std::string> savedModel(const platform::Defaults& defaults, SidekickProvider provider);
// Stored unchanged, an empty text included.
void saveModel(platform::Defaults& defaults, std::string_view model, SidekickProvider provider);

// The address the provider answers on when nothing is stored; none for
// providers that are not reached over HTTP.
std::optional<std::string_view> builtInBaseURL(SidekickProvider provider);
// The stored address as stored (an empty text stays empty), else the
// built-in one, else none.
std::optional<std::string> baseURL(const platform::Defaults& defaults, SidekickProvider provider);
// Written by the settings pane, for `custom` only.
void saveBaseURL(platform::Defaults& defaults, std::string_view address, SidekickProvider provider);

}  // namespace kelvo::app::provider_settings
