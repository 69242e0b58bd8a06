#include "KelvoIntent/fuzzy.h"

#include <algorithm>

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

std::string nfc(std::string_view text) {
    if (ascii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    n->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(out);
    return U_SUCCESS(status) ? out : std::string(text);
}

bool alphanumeric_scalar(UChar32 c) {
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool begins_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

}  // namespace

std::string key(std::string_view name) {
    std::string lower = maccore::lowercased(name);
    if (lower.ends_with(".app")) lower.resize(lower.size() - 4);
    std::string out;
    auto bytes = reinterpret_cast<const uint8_t*>(lower.data());
    const auto length = static_cast<int32_t>(lower.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && alphanumeric_scalar(c)) out.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return out;
}

std::vector<std::string> words(std::string_view name) {
    const std::string lower = maccore::lowercased(name);
    std::vector<std::string> out;
    std::string current;
    for (std::string_view ch : graphemes(lower)) {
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

int distance(std::string_view a_text, std::string_view b_text) {
    const std::string a_norm = nfc(a_text);
    const std::string b_norm = nfc(b_text);
    const std::vector<std::string_view> a = graphemes(a_norm);
    const std::vector<std::string_view> b = graphemes(b_norm);
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    if (n == 0) return static_cast<int>(m);
    if (m == 0) return static_cast<int>(n);
    std::vector<int> d((n + 1) * (m + 1));
    auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                best = std::min(best, at(i - 2, j - 2) + 1);
            }
            at(i, j) = best;
        }
    }
    return at(n, m);
}

double score(std::string_view query, std::string_view candidate) {
    const std::string kq = key(query);
    const std::string kc = key(candidate);
    if (kq.empty() || kc.empty()) return 0;
    if (kq == kc) return 1.0;
    const auto lq = static_cast<double>(maccore::characterCount(kq));
    const auto lc = static_cast<double>(maccore::characterCount(kc));
    const double ratio = lq / std::max(lq, lc);

    const std::vector<std::string> query_words = words(query);
    if (!query_words.empty()) {
        const std::vector<std::string> candidate_words = words(candidate);
        const bool all_in = std::all_of(query_words.begin(), query_words.end(), [&](const std::string& w) {
            return std::find(candidate_words.begin(), candidate_words.end(), w) != candidate_words.end();
        });
        if (all_in) return 0.80 + 0.15 * ratio;
    }
    if (begins_with(kc, kq) || begins_with(kq, kc)) return 0.75 + 0.15 * ratio;
    if (kc.find(kq) != std::string::npos && lq >= 4) return 0.70 + 0.10 * ratio;
    const int allowed = lc > 7 ? 2 : (lc >= 4 ? 1 : 0);
    return distance(kq, kc) <= allowed ? 0.78 : 0;
}

}  // namespace kelvo::intent::Fuzzy
