/*
 * Builds the palette's list from what has been typed. paletteRows() trims and lower-cases the
 * query, then gathers the suggestion, the matching commands and the matching junk items in that
 * order; a blank query gives the commands alone. Nothing is kept between calls, so the list is
 * built anew each time. NameMatch is made once per call, which prepares the needle once for all
 * the names it is tried on.
 */
#include "KelvoMacApp/pages/palette/palette_rows.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/local_intent_classifier.h"
#include "KelvoMacApp/model/category_page.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

namespace {
// Rows of every kind count towards this. With 5 rows ahead of it, a category with 100 matches
// gives 56, as the 61st row ends its turn; each later category stops after its first match.
constexpr std::size_t kRowsBeforeItemsThin = 60;

// Space separators take in the no-break space; line breaks are not blanks here.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether `name` lower-cased holds `needle` (already lower-cased). Plain
// ASCII names, most junk, are matched in place; others through QString.
class NameMatch {
public:
    // asciiOnly_ is worked out from ascii_, so ascii_ has to stay declared before it.
    explicit NameMatch(const QString& needle)
        : needle_(needle), ascii_(needle.toStdString()), asciiOnly_(isAscii(ascii_)) {}

    bool operator()(std::string_view name) const {
        if (asciiOnly_) {
            // One pass finds the needle and notes any byte past ASCII. Found
            // among ASCII bytes, it stays found once the name is lower-cased;
            // not found, only a name past ASCII needs the full lower-casing.
            if (ascii_.empty()) return true;
            // The bytes are ORed together, so the top bit stays set once one of them is 0x80 or
            // above, and a single comparison after the loop settles it.
            unsigned char beyond = 0;
            // The last place where the needle still fits: 10 - 4 = 6 for a name of 10 bytes and a
            // needle of 4. With a shorter name the unsigned subtraction would wrap, hence the 0
            // and the second size test in the loop, which still has to run to fill `beyond`.
            const std::size_t last = name.size() >= ascii_.size() ? name.size() - ascii_.size() : 0;
            for (std::size_t at = 0; at < name.size(); ++at) {
                beyond |= static_cast<unsigned char>(name[at]);
                if (at <= last && name.size() >= ascii_.size() && asciiLower(name[at]) == ascii_[0] &&
                    std::equal(ascii_.begin() + 1, ascii_.end(), name.begin() + std::ptrdiff_t(at) + 1,
                               [](char b, char a) { return asciiLower(a) == b; }))
                    return true;
            }
            if (beyond < 0x80) return false;
        }
        // Lower-casing can turn a character past ASCII into an ASCII one, as the Kelvin sign into
        // k, so an ASCII needle may still be found here.
        return QString::fromUtf8(name.data(), qsizetype(name.size())).toLower().contains(needle_);
    }

private:
    QString needle_;
    std::string ascii_;
    bool asciiOnly_;
};
}  // namespace

QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

std::optional<PaletteRow> suggestionRow(const QString& query, const intent::IntentVocabulary& vocabulary) {
    QString text = trimBlanks(query);
    // Only spaces part words, and a run of them counts once; two words joined by a tab count as
    // one.
    if (text.split(u' ', Qt::SkipEmptyParts).size() < 2) return std::nullopt;
    std::string typed = text.toStdString();
    intent::Intent reading = intent::LocalIntentClassifier{}.classify(typed, vocabulary);
    // The fixed id makes this the same row from one query to the next, so the model can change its
    // texts in place as the user types.
    PaletteRow row{.kind = PaletteRow::Kind::suggestion, .id = "intent", .symbol = "sparkles", .keepsOpen = true,
                   .text = typed};
    switch (reading.action) {
    case intent::IntentAction::explain:
    case intent::IntentAction::unknown:
        row.title = shown("Ask Sidekick: “") + verbatim(intent::IntentText::display(typed, 50)) + shown("”");
        row.detail = shown("Sidekick");
        break;
    case intent::IntentAction::refuse:
        row.title = shown("Kelvo won't do that");
        row.detail = shown("See why");
        row.symbol = "hand.raised";
        break;
    default:
        row.title = verbatim(reading.label());
        row.detail = shown(intent::changesSomething(reading.action) ? "Asks you first" : "↩ Run");
        break;
    }
    return row;
}

std::vector<PaletteRow> paletteRows(const QString& query, const std::vector<PaletteCommand>& commands,
                                    const std::vector<client::JunkCategory>& categories,
                                    const intent::IntentVocabulary& vocabulary) {
    std::vector<PaletteRow> rows;
    // The row stores the command's index, so it is good only for this same list in this same
    // order.
    auto commandRow = [&](std::size_t at) {
        const PaletteCommand& c = commands[at];
        return PaletteRow{.kind = PaletteRow::Kind::command, .id = c.id, .title = QString::fromStdString(c.title),
                          .detail = c.detail ? QString::fromStdString(*c.detail) : QString(), .symbol = c.symbol,
                          .keepsOpen = c.keepsOpen, .command = at};
    };
    QString needle = trimBlanks(query).toLower();
    if (needle.isEmpty()) {
        for (std::size_t at = 0; at < commands.size(); ++at) rows.push_back(commandRow(at));
        return rows;
    }
    if (auto suggestion = suggestionRow(query, vocabulary)) rows.push_back(std::move(*suggestion));
    for (std::size_t at = 0; at < commands.size(); ++at)
        if (QString::fromStdString(commands[at].title).toLower().contains(needle)) rows.push_back(commandRow(at));

    NameMatch matches(needle);
    for (const auto& category : categories) {
        for (const auto& item : category.items) {
            if (!matches(item.name)) continue;
            // The id comes from the path, not the name, so two files of one name in different
            // folders stay separate rows.
            rows.push_back(PaletteRow{.kind = PaletteRow::Kind::item,
                                      .id = "item:" + item.path,
                                      .title = oneLine(item.name),
                                      .detail = verbatim(category.name) + " · " + verbatim(format::bytes(item.bytes)),
                                      .symbol = "doc",
                                      .categoryID = category.id,
                                      .path = item.path,
                                      .page = categoryPage(category.group)});
            // Past 60 rows, each category adds at most the one item just added.
            if (rows.size() > kRowsBeforeItemsThin) break;
        }
    }
    return rows;
}

}  // namespace kelvo::app
