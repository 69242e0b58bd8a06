#pragma once
// The thread file's content: one compact JSON array of every chat, ids in
// upper case, times as seconds since 1 January 2001 UTC. Reading is all or
// nothing: one chat or line that can't be read makes the whole text unreadable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoMacApp/model/sidekick/sidekick_thread.h"

namespace kelvo::app::thread_codec {

std::string encode(const std::vector<SidekickThread>& threads);
// The chats in file order; none when the text is not a readable thread file.
std::optional<std::vector<SidekickThread>> decode(std::string_view bytes);

}  // namespace kelvo::app::thread_codec
