/*
 * Stacks a header, a hairline and a centred note in one column; the note has the only stretch, so
 * it takes the spare height and the header stays at the top.
 */
#include "KelvoMacApp/shell/placeholder_page.h"

#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/empty_state.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

PlaceholderPage::PlaceholderPage(const ThemeStore& theme, const PageEntry* entry, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A null entry is allowed: the name falls back to an empty string here and the symbol to an
    // empty view below.
    QString name = entry ? shown(entry->title) : QString{};
    column->addWidget(new PageHeader(theme, name, std::nullopt, nullptr, this));
    column->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));
    column->addWidget(new EmptyState(theme, entry ? entry->symbol : std::string_view{}, name, shown("This page isn't part of this build yet."),
                                     nullptr, this),
                      1);
}

}  // namespace kelvo::app
