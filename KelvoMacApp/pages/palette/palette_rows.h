#pragma once
// The command palette's rows for a typed query: the live suggestion when the
// query has two or more words, the commands whose shown title holds the
// query, then the junk items whose names hold it, at most one more per
// category once the list passes 60 rows. Pure: rows are data, and the
// palette runs them.

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "KelvoIntent/intent_context.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/shell/palette_commands.h"
#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {


struct PaletteRow {
    enum class Kind { command, suggestion, item };
    Kind kind = Kind::command;
    std::string id = {};
    QString title = {};
    QString detail = {};
    std::string symbol = {};
    bool keepsOpen = false;
    std::size_t command = 0;   // command: its position among the commands
    std::string text = {};     // suggestion: the request, blanks trimmed
    std::string categoryID = {};  // item
    std::string path = {};     // item
    Page page = Page::system;  // item: its category's page

    bool operator==(const PaletteRow&) const = default;
};

// Leading and trailing blanks (space separators and tabs) removed.
QString trimBlanks(const QString& text);

// The suggestion the local classifier makes of `query`: none below two words.
std::optional<PaletteRow> suggestionRow(const QString& query, const intent::IntentVocabulary& vocabulary);

std::vector<PaletteRow> paletteRows(const QString& query, const std::vector<PaletteCommand>& commands,
                                    const std::vector<client::JunkCategory>& categories,
                                    const intent::IntentVocabulary& vocabulary);

}  // namespace kelvo::app
