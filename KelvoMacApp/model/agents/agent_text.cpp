/*
 * Makes agent text fit to show on one line and builds the texts that connect an agent tool to the
 * bridge. Both display functions go through replaced and differ only in the substitute: a line
 * feed between "a" and "b" becomes a space in a line, but a visible U+FFFD in a path.
 */
#include "KelvoMacApp/model/agents/agent_text.h"

#include <QList>
#include <QString>

#include "KelvoMCP/json.h"

namespace kelvo::app {

namespace {
bool hidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x0085;
}

std::string replaced(std::string_view text, char32_t replacement) {
    // Decoding through QString turns what is not UTF-8 into U+FFFD.
    QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QString out;
    out.reserve(decoded.size());
    // Walks whole code points, so a character outside the BMP isn't split into its surrogates.
    for (uint code : decoded.toUcs4()) {
        char32_t c = code;
        if (hidden(c)) c = replacement;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out.toStdString();
}
}  // namespace

std::string shownAgentLine(std::string_view text) { return replaced(text, U' '); }

std::string shownAgentPath(std::string_view path) { return replaced(path, U'\uFFFD'); }

std::string claudeCodeCommand(std::string_view bridgePath) {
    std::string quoted;
    for (char c : bridgePath) {
        // A folder named "a$b" is written as "a\$b", which the shell reads back as the literal
        // name.
        if (c == '\\' || c == '"' || c == '$' || c == '`') quoted += '\\';
        quoted += c;
    }
    return "claude mcp add kelvo -- \"" + quoted + "\"";
}

std::string mcpServerJSON(std::string_view bridgePath) {
    return "{\n  \"mcpServers\": {\n    \"kelvo\": { \"command\": " + mcp::JSON(bridgePath).text() + " }\n  }\n}";
}

std::string bridgePath(std::string_view appFolder) { return std::string(appFolder) + "/Contents/MacOS/kelvo-mcp"; }

}  // namespace kelvo::app
