/*
 * Lays a text out with QTextLayout and copies each line's run out of the original string.
 */
#include "KelvoMacApp/shell/components/text_lines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace kelvo::app {

QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0) return {text};
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The line past the limit is created before stopping: its existence shows that text is
        // left over, so a text needing exactly maxLines lines stays uncut.
        if (maxLines > 0 && lines.size() == maxLines) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // Elides all the text from the last kept line on; that line alone fits the width and would get
    // no "…".
    if (more) lines.back() = QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
    return lines;
}

}  // namespace kelvo::app
