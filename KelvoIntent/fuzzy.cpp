/*
 * Reduces names to comparable forms and rates how well a requested name fits a known one. score
 * puts both names through key and words, then tries in turn equal keys, shared whole words,
 * prefix, substring and last a small edit distance; the first test that holds decides the result.
 * Edit distances run over bytes for plain ASCII and over composed grapheme clusters otherwise,
 * both through the same template. The only working state kept between calls here is a scratch
 * table per thread.
 */
#include "KelvoIntent/fuzzy.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "KelvoIntent/graphemes.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent::Fuzzy {

namespace {

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Plain ASCII without a carriage return: every byte is one character.
bool single_byte_characters(std::string_view text) {
    return ascii(text) && text.find('\r') == std::string_view::npos;
}

}  // namespace

std::string composed(std::string_view text) {
    if (ascii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    n->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(out);
    return U_SUCCESS(status) ? out : std::string(text);
}

namespace {

// Marks count too, so a combining accent stays in the key with its letter. The number mask covers
// letter numbers and other numbers as well as decimal digits.
bool alphanumeric_scalar(UChar32 c) {
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool begins_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

}  // namespace

namespace {

// Names are mostly ASCII: their letters, digits and case need no Unicode tables.
bool ascii_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char ascii_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t characters(std::string_view text) {
    return single_byte_characters(text) ? text.size() : maccore::characterCount(text);
}

}  // namespace

std::string key(std::string_view name) {
    if (ascii(name)) {
        std::string_view kept = name;
        // Matched in any case, so "Notes.APP" gives "notes". The length test guards the indexing;
        // a name that is just ".app" leaves an empty key, which score rates 0.
        if (kept.size() >= 4 && ascii_lower(kept[kept.size() - 4]) == '.' && ascii_lower(kept[kept.size() - 3]) == 'a' &&
            ascii_lower(kept[kept.size() - 2]) == 'p' && ascii_lower(kept[kept.size() - 1]) == 'p') {
            kept.remove_suffix(4);
        }
        std::string out;
        for (char c : kept) {
            if (ascii_alnum(c)) out += ascii_lower(c);
        }
        return out;
    }
    std::string lower = maccore::lowercased(name);
    if (lower.ends_with(".app")) lower.resize(lower.size() - 4);
    std::string out;
    forEachScalar(lower, [&](UChar32 c, std::string_view bytes) {
        if (c >= 0 && alphanumeric_scalar(c)) out.append(bytes);
    });
    return out;
}

// Unlike key, this keeps a trailing "app" as a word: "Final-Cut 2.app" gives "final", "cut", "2",
// "app".
std::vector<std::string> words(std::string_view name) {
    std::vector<std::string> out;
    std::string current;
    if (ascii(name)) {
        for (char c : name) {
            if (ascii_alnum(c)) {
                current += ascii_lower(c);
            } else if (!current.empty()) {
                out.push_back(std::move(current));
                current.clear();
            }
        }
        if (!current.empty()) out.push_back(std::move(current));
        return out;
    }
    const std::string lower = maccore::lowercased(name);
    for (std::string_view ch : graphemes(lower)) {
        // A character is judged by its first scalar, so a letter followed by combining marks goes
        // into the word whole.
        if (isLetter(ch) || isNumber(ch)) {
            current.append(ch);
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

namespace {

// Optimal string alignment over two sequences of characters, or `limit` + 1
// as soon as the distance is known to exceed `limit`: only cells within
// `limit` of the diagonal can stay within it, and once a whole row exceeds
// it no later cell can come back (a swap costs at least what the row above
// already paid).
template <typename Sequence>
int osa_distance(const Sequence& a, const Sequence& b, int limit) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // Clamping also keeps the + 1 steps below from overflowing when the caller passes a limit near
    // the int maximum.
    limit = std::min(limit, static_cast<int>(n + m));  // no distance is larger
    const int over = limit + 1;
    if (static_cast<int>(n > m ? n - m : m - n) > limit) return over;
    if (n == 0 || m == 0) return static_cast<int>(n + m);
    // Requests are short: one table per thread, grown as needed.
    thread_local std::vector<int> d;
    // Cells outside the band keep this value, so a neighbour read from there counts as too far.
    // Refilling also wipes what the last call left.
    d.assign((n + 1) * (m + 1), over);
    auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n && static_cast<int>(i) <= limit; ++i) at(i, 0) = static_cast<int>(i);
    for (std::size_t j = 0; j <= m && static_cast<int>(j) <= limit; ++j) at(0, j) = static_cast<int>(j);
    const auto band = static_cast<std::size_t>(limit);
    for (std::size_t i = 1; i <= n; ++i) {
        int row_best = over;
        // With a limit of 2, row 5 covers columns 3 to 7, cut at m.
        const std::size_t first = i > band ? i - band : 1;
        const std::size_t last = std::min(m, i + band);
        for (std::size_t j = first; j <= last; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Adjacent swap: for "from" and "form", cell (3, 3) takes cell (1, 1) plus 1, giving 1
            // where two substitutions would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                best = std::min(best, at(i - 2, j - 2) + 1);
            }
            at(i, j) = std::min(best, over);
            row_best = std::min(row_best, at(i, j));
        }
        if (row_best > limit) return over;
    }
    return at(n, m);
}

}  // namespace

Spelling::Spelling(std::string_view word) {
    const std::string norm = composed(word);
    for (std::string_view ch : graphemes(norm)) {
        characters_.emplace_back(ch);
        if (!ascii(ch)) ++non_ascii_;
    }
}

int distance(const Spelling& a, const Spelling& b, int limit) {
    return osa_distance(a.characters_, b.characters_, limit);
}

int distance(std::string_view a, std::string_view b, int limit) {
    // Plain ASCII is already in NFC, so the bytes can be compared in place with no Spelling built.
    if (single_byte_characters(a) && single_byte_characters(b)) return osa_distance(a, b, limit);
    return distance(Spelling(a), Spelling(b), limit);
}

int distance(std::string_view a, std::string_view b) {
    return distance(a, b, std::numeric_limits<int>::max() - 1);
}

double score(std::string_view query, std::string_view candidate) {
    const std::string kq = key(query);
    const std::string kc = key(candidate);
    // An empty key is a prefix of any key and would otherwise score at least 0.75, or 1 against
    // another empty one.
    if (kq.empty() || kc.empty()) return 0;
    if (kq == kc) return 1.0;
    const auto lq = static_cast<double>(characters(kq));
    const auto lc = static_cast<double>(characters(kc));
    const double ratio = lq / std::max(lq, lc);

    const std::vector<std::string> query_words = words(query);
    // all_of is true for an empty list, and a query of combining marks alone can have a key but no
    // words.
    if (!query_words.empty()) {
        const std::vector<std::string> candidate_words = words(candidate);
        const bool all_in = std::all_of(query_words.begin(), query_words.end(), [&](const std::string& w) {
            return std::find(candidate_words.begin(), candidate_words.end(), w) != candidate_words.end();
        });
        // "chrome" against "Google Chrome" covers 6 of 12 characters: 0.80 + 0.15 * 0.5 = 0.875.
        // The order of the words does not matter.
        if (all_in) return 0.80 + 0.15 * ratio;
    }
    if (begins_with(kc, kq) || begins_with(kq, kc)) return 0.75 + 0.15 * ratio;
    if (kc.find(kq) != std::string::npos && lq >= 4) return 0.70 + 0.10 * ratio;
    // Longer candidates tolerate more typos: 8 characters or more allow 2 edits, 4 to 7 allow 1,
    // shorter ones none. "safri" for "Safari" is 1 edit away with 1 allowed, so it scores 0.78.
    const int allowed = lc > 7 ? 2 : (lc >= 4 ? 1 : 0);
    return distance(kq, kc, allowed) <= allowed ? 0.78 : 0;
}

}  // namespace kelvo::intent::Fuzzy
