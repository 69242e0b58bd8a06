#pragma once
// The product's own texts as this system shows them: each passes the one
// wording table once ("⌘K" reads "Ctrl+K", "macOS" reads "Linux"). Outside
// texts (file names, engine messages) are not reworded.

#include <QString>

#include <string_view>

#include "platform/wording_table.h"

namespace kelvo::app {

inline QString shown(std::string_view text) { return QString::fromStdString(platform::shown_text(text)); }

// An outside text, unchanged.
inline QString verbatim(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A tooltip that shows `text` as it is: tooltips guess rich text, so the
// text is escaped inside an explicit rich-text wrapper.
inline QString plainToolTip(const QString& text) { return "<qt>" + text.toHtmlEscaped() + "</qt>"; }

}  // namespace kelvo::app
