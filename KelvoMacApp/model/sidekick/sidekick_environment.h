#pragma once
// What the assistant is given from outside: the keys, the on-device model,
// how chat-completions requests travel, the app folder (for the MCP bridge)
// and the home folder its agents' programs are looked for in. Everything
// referenced outlives the assistant.

#include <memory>
#include <string>

#include "KelvoMCP/chat_transport.h"
#include "platform/system_language_model.h"

namespace kelvo::app {

class SidekickKeys;

struct SidekickEnvironment {
    SidekickKeys* keys = nullptr;                                   // none: no key is stored
    const platform::SystemLanguageModel* languageModel = nullptr;   // none: this platform has no model
    std::shared_ptr<const mcp::ChatTransport> transport = nullptr;  // none: libcurl
    std::string appFolder{};                                        // holds Contents/MacOS/kelvo-mcp
    std::string home{};                                             // empty: $HOME
    // The app looks once its window has painted: reaching the keyring can
    // start one, loading its libraries beside the window's own.
    bool lookForKeysAtStart = true;
};

}  // namespace kelvo::app
