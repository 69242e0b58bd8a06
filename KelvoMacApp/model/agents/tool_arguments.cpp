/*
 * Turns the loosely typed JSON arguments of a tool call into bounded C++ values and formats times
 * for replies. The readers take a pointer that may be null and check it before asking for a type,
 * so a missing key and a wrong type end in the same result. Numbers are limited while still
 * doubles and cast last, and text is cut by what a person sees as one character.
 */
#include "KelvoMacApp/model/agents/tool_arguments.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <cmath>
#include <ctime>
#include <limits>

namespace kelvo::app {

std::uint32_t countArgument(const mcp::JSON* value, std::uint32_t fallback, std::uint32_t maximum) {
    std::optional<double> number = value ? value->number() : std::nullopt;
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it. Otherwise 2.9 gives 2, while 0.4 and -3 give 1.
    if (!number || std::isnan(*number)) return fallback;
    double whole = std::trunc(*number);
    if (whole < 1) return 1;
    if (whole > maximum) return maximum;
    return static_cast<std::uint32_t>(whole);
}

std::uint64_t minimumBytes(const mcp::JSON* minMb) {
    std::optional<double> number = minMb ? minMb->number() : std::nullopt;
    if (!number || std::isnan(*number)) return 100'000'000;
    if (*number <= 1) return 1'000'000;
    // Fractions of a megabyte count: 1.5 becomes 1500000 bytes.
    double bytes = std::trunc(*number * 1'000'000.0);
    // 2^64 is the first double past the range.
    if (bytes >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

std::string expandTilde(const std::string& path, const std::string& home) {
    if (path == "~") return home;
    // Cutting only the "~" keeps the slash, so "~/a" under "/home/x" becomes "/home/x/a".
    if (path.starts_with("~/")) return home + path.substr(1);
    return path;
}

std::string agentPath(const std::string& path, const std::string& home) {
    std::string expanded = expandTilde(path, home);
    if (expanded.size() > 1 && expanded.ends_with('/')) expanded.pop_back();
    return expanded;
}

std::vector<std::string> stringElements(const mcp::JSON* value) {
    std::vector<std::string> strings;
    const mcp::JSON::Array* elements = value ? value->array() : nullptr;
    if (!elements) return strings;
    for (const mcp::JSON& element : *elements)
        if (const std::string* text = element.string()) strings.push_back(*text);
    return strings;
}

namespace {
// A character keeps at most this many code points. The longest emoji and
// script clusters have about ten; one letter under thousands of stacked
// marks would hold the window for seconds when it is laid out.
constexpr qsizetype kPointsPerCharacter = 32;

// `cluster` cut to its first kPointsPerCharacter code points.
QStringView clusterHead(QStringView cluster) {
    qsizetype at = 0;
    for (qsizetype points = 0; points < kPointsPerCharacter && at < cluster.size(); ++points) {
        // A surrogate pair is one code point in two UTF-16 units. Stepping over both keeps the cut
        // from splitting it; a lone surrogate counts as one.
        bool pair = cluster[at].isHighSurrogate() && at + 1 < cluster.size() && cluster[at + 1].isLowSurrogate();
        at += pair ? 2 : 1;
    }
    return cluster.first(at);
}
}  // namespace

std::optional<std::string> reasonArgument(const mcp::JSON* value, std::size_t limit) {
    const std::string* text = value ? value->string() : nullptr;
    if (!text) return std::nullopt;
    QString whole = QString::fromStdString(*text);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, whole);
    QString kept;
    bool cut = false;
    qsizetype start = 0;
    for (std::size_t counted = 0; start < whole.size(); ++counted) {
        qsizetype end = clusters.toNextBoundary();
        // The loop gets here only while text is left, so a string of exactly `limit` characters
        // ends uncut.
        if (counted == limit || end == -1) {
            cut = true;
            break;
        }
        QStringView cluster = QStringView(whole).sliced(start, end - start);
        QStringView head = clusterHead(cluster);
        cut = cut || head.size() < cluster.size();
        kept += head;
        start = end;
    }
    // Uncut text goes back as its original bytes, not through the UTF-16 round trip, which would
    // replace invalid UTF-8.
    if (!cut) return *text;
    return kept.toStdString();
}

std::string isoTime(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace kelvo::app
