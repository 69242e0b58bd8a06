#pragma once
// The product's own texts as this system shows them: each passes the one
// wording table once ("⌘K" reads "Ctrl+K", "macOS" reads "Linux"). Outside
// texts (file names, engine messages) are not reworded.

#include <QString>

#include <string_view>

#include "engine/base/one_line.h"
#include "platform/wording_table.h"

namespace kelvo::app {

inline QString shown(std::string_view text) { return QString::fromStdString(platform::shown_text(text)); }

// An outside text, unchanged.
inline QString verbatim(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// An outside name or path on one line: control characters escaped as the
// `kelvo` tool prints them ("a\nb" reads "a\\nb"), so a name holding a
// newline or a tab never spills into a second, overprinted line.
inline QString oneLine(std::string_view text) { return QString::fromStdString(utf8::one_line(text)); }

// A tooltip that shows `text` as it is: tooltips guess rich text, so the
// text is escaped inside an explicit rich-text wrapper.
inline QString plainToolTip(const QString& text) { return "<qt>" + text.toHtmlEscaped() + "</qt>"; }

}  // namespace kelvo::app
