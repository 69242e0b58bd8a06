#include "KelvoMacApp/shell/components/page_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kelvo::app {

PageHeader::PageHeader(const ThemeStore& theme, const QString& title, const std::optional<QString>& meta,
                       QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 12);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleLabel = new ThemedLabel(theme, FontRole::largeTitle, Token::textPrimary, title, this);
    QFont font = titleLabel->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    titleLabel->setFont(font);
    titleLabel->setAccessibleName(title);
    column->addWidget(titleLabel);
    meta_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, {}, this);
    meta_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long meta (History's) wraps within the page instead of being cut.
    meta_->setWordWrap(true);
    column->addWidget(meta_);
    // The texts take the free width, so the meta wraps only when it must.
    row->addLayout(column, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignTop);
    setMeta(meta);
}

void PageHeader::setMeta(const std::optional<QString>& meta) {
    meta_->setVisible(meta.has_value());
    meta_->setText(meta.value_or(QString{}));
    meta_->setAccessibleName(meta.value_or(QString{}));
}

QString PageHeader::meta() const { return meta_->text(); }

}  // namespace kelvo::app
