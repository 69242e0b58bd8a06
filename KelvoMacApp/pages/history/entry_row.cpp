/*
 * Builds the live widget of one moved item, with the path taking the spare width before an
 * optional tag and the size; the entry is read once and not kept, so a change needs a new row.
 */
#include "KelvoMacApp/pages/history/entry_row.h"

#include <QHBoxLayout>

#include <algorithm>

#include "KelvoMacApp/shell/components/elided_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

int EntryRow::rowHeight() { return std::max(24, QFontMetrics(themeFont(FontRole::callout)).height() + 8); }

EntryRow::EntryRow(AppContext& context, const client::MovedEntry& entry, bool putBack, QWidget* parent)
    : QWidget(parent) {
    const ThemeStore& theme = context.theme;
    auto* row = new QHBoxLayout(this);
    // Twice the batch row's left margin, which indents an entry under its batch.
    row->setContentsMargins(48, 0, 24, 0);

    path_ = new ElidedLabel(theme, FontRole::callout, Token::textSecondary,
                                  verbatim(format::path(entry.original, context.model.home())), this);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(path_, 1);

    // Otherwise `tag_` stays null and the path gets the room.
    if (putBack) {
        tag_ = new ThemedLabel(theme, FontRole::caption, Token::success, shown("Put back"), this);
        row->addWidget(tag_);
    }
    auto* size = new ThemedLabel(theme, FontRole::numberSmall, Token::textTertiary,
                                 QString::fromStdString(format::bytes(entry.bytes)), this);
    size->setFixedWidth(76);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(size);
}

}  // namespace kelvo::app
