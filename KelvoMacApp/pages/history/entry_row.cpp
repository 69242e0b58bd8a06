#include "KelvoMacApp/pages/history/entry_row.h"

#include <QHBoxLayout>

#include <algorithm>

#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"
#include "KelvoMacCore/format.h"

namespace kelvo::app {

int EntryRow::rowHeight() { return std::max(24, QFontMetrics(themeFont(FontRole::callout)).height() + 8); }

EntryRow::EntryRow(AppContext& context, const client::MovedEntry& entry, bool putBack, QWidget* parent)
    : QWidget(parent), fullPath_(verbatim(format::path(entry.original, context.model.home()))) {
    const ThemeStore& theme = context.theme;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(48, 0, 24, 0);

    path_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, fullPath_, this);
    path_->setAccessibleName(fullPath_);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The path takes the free width and is shortened in the middle to fit it.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(path_, 1);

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

void EntryRow::resizeEvent(QResizeEvent* event) {
    // The layout has placed the label already: it sees resizes first.
    QWidget::resizeEvent(event);
    path_->setText(path_->fontMetrics().elidedText(fullPath_, Qt::ElideMiddle, path_->width()));
}

}  // namespace kelvo::app
