/*
 * Shows a path on at most two lines, eliding its middle when it is too long. Each resize starts
 * again from full_, so widening brings back what was cut.
 */
#include "KelvoMacApp/pages/uninstaller/two_line_path.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace kelvo::app {

TwoLinePath::TwoLinePath(const ThemeStore& theme, FontRole role, Token colour, QString path, QWidget* parent)
    : ThemedLabel(theme, role, colour, path, parent), full_(std::move(path)) {
    setAccessibleName(full_);
    setTextFormat(Qt::PlainText);
    // Ignoring the text's width lets the layout decide it, so setText during a resize does not ask
    // for another width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
}

QString TwoLinePath::shownAt(int width) const {
    const QFontMetrics metrics(font());
    if (width <= 0) return full_;
    QString text = full_;
    // A little room on each line for the break falling mid-character.
    const int room = 2 * width - metrics.averageCharWidth() * 2;
    if (metrics.horizontalAdvance(text) > room) text = metrics.elidedText(full_, Qt::ElideMiddle, room);
    // Finds the longest start that fits one line, but at least one character. A "/" at position 0
    // is no break point.
    qsizetype cut = text.size();
    while (cut > 1 && metrics.horizontalAdvance(text.left(cut)) > width) --cut;
    // Break after a "/" when the rest still fits one line.
    if (const qsizetype slash = text.lastIndexOf('/', cut - 1);
        cut < text.size() && slash > 0 && metrics.horizontalAdvance(text.mid(slash + 1)) <= width)
        cut = slash + 1;
    return cut < text.size() ? text.left(cut) + '\n' + text.mid(cut) : text;
}

void TwoLinePath::resizeEvent(QResizeEvent* event) {
    ThemedLabel::resizeEvent(event);
    const QString shown = shownAt(event->size().width());
    if (shown != text()) setText(shown);
}

}  // namespace kelvo::app
