#pragma once
// One block's text of a reply: selectable, wrapping to the width it is given
// and as tall as its lines. Its runs are written by appendInlineMarkdown, so
// nothing is read as HTML; a click on a link hands the address to `open`
// (only web and mail addresses ever become links). Each link also stands as
// its own MarkdownLink over its words, for screen readers.

#include <QTextBrowser>

#include <functional>
#include <vector>

#include "KelvoMacApp/sidekick/inline_markdown.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class MarkdownText : public QTextBrowser {
public:
    MarkdownText(const ThemeStore& theme, const QString& text, const InlineMarkdownLook& look,
                 std::function<void(const QString&)> open, QWidget* parent = nullptr);
    // Writes `text` in place of what it shows (a reply's last block growing).
    void setMarkdown(const QString& text, const InlineMarkdownLook& look);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Link {
        int from, to;  // document positions of its text
        QWidget* object;
    };
    void write(const QString& text, const InlineMarkdownLook& look);
    void makeLinks();
    void placeLinks();

    const ThemeStore& theme_;
    std::function<void(const QString&)> open_;
    std::vector<Link> links_;
    // The last height asked for, by width: layouts ask again and again.
    mutable int heightWidth_ = -1, height_ = 0;
};

}  // namespace kelvo::app
