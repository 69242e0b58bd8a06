/*
 * Splits a text at its dashes and reads a piece as a whole number, leaving it to callers to judge
 * how many pieces there are and what range they fall in.
 */
#include "KelvoKit/KelvoCore/dash_separated.h"

#include <charconv>

namespace kelvo::kit {

std::vector<std::string_view> dashSeparatedPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t dash = text.find('-');
        // A dash at 0 means an empty piece. Without a dash, npos as the length takes the rest, so
        // "2024--03" gives "2024" and "03".
        if (dash != 0) pieces.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos) break;
        text.remove_prefix(dash + 1);
    }
    return pieces;
}

std::optional<std::int64_t> decimalInteger(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    // from_chars would take a minus sign; a piece never holds one, but keep
    // the rule exact.
    if (piece.empty() || piece.front() == '-') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Reading must reach the end of the piece, which refuses "12a"; overflow arrives as an error.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

}  // namespace kelvo::kit
