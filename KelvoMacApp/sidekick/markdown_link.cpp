#include "KelvoMacApp/sidekick/markdown_link.h"

#include "KelvoMacApp/sidekick/inline_markdown.h"

namespace kelvo::app {

MarkdownLink::MarkdownLink(const ThemeStore& theme, const QString& text, const QString& address,
                           std::function<void(const QString&)> open, QWidget* parent)
    : PaintedButton(theme, parent), address_(address) {
    setText(text);
    setAccessibleName(text);
    // The text beneath owns the pointer and the keyboard's way through its links.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this, open = std::move(open)] {
        if (isFollowableLink(address_)) open(address_);
    });
}

}  // namespace kelvo::app
