/*
 * Prepares request text in two independent steps: withoutApostrophes rewrites running text, and
 * splitTokens cuts text into runs of token characters. An apostrophe isn't a token character, so
 * text that still has one splits there. "what's" would give "what" and "s".
 */
#include "KelvoIntent/request_tokens.h"

#include <algorithm>

#include "KelvoIntent/graphemes.h"
#include "KelvoIntent/icu_pattern.h"

namespace kelvo::intent {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // from must not be empty, or start would stop advancing and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start);
    text = std::move(out);
}

bool token_character(std::string_view ch) {
    if (ch.size() == 1) {
        const char c = ch[0];
        if (c == '.' || c == '/' || c == '~' || c == '_' || c == '-') return true;
    }
    return isLetter(ch) || isNumber(ch);
}

}  // namespace

std::string withoutApostrophes(std::string_view text) {
    std::string out(text);
    replace_all(out, "\u2019", "'");
    if (out.find('\'') == std::string::npos) return out;
    // Runs before the possessives are cut, or "what's new" would become "what new" instead of
    // "whats new".
    static const IcuPattern contraction("\\b(what|that|it|there|here|let|who|where)'s\\b",
                                        IcuPattern::Case::insensitive);
    out = toUtf8(contraction.replaceAll(icu::UnicodeString::fromUTF8(out), u"$1s"));
    replace_all(out, "'s ", " ");
    replace_all(out, "'S ", " ");
    std::erase(out, '\'');
    return out;
}

std::vector<std::string> splitTokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    for (std::string_view ch : graphemes(text)) {
        if (token_character(ch)) {
            current.append(ch);
        } else if (!current.empty()) {
            tokens.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    // Trims the end only: "readme.-" becomes "readme", while "a.b" keeps its dot.
    for (std::string& token : tokens) {
        // Both are single bytes, and a lone "." or "-" stays.
        while (token.size() >= 2 && (token.back() == '.' || token.back() == '-')) token.pop_back();
    }
    return tokens;
}

}  // namespace kelvo::intent
