#pragma once
// How a text breaks into lines at a width: at word boundaries or, for a long
// run without one (a path), anywhere.

#include <QFont>
#include <QStringList>

namespace kelvo::app {

// The lines of `text` at `width` in `font`, each a run of the text as it is
// (joined, they give the text back). With `maxLines` above 0 and more lines
// needed, only that many, the last one cut with "…". A width of 0 or less
// gives the text as one line.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines = 0);

}  // namespace kelvo::app
