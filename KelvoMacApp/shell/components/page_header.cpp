#include "KelvoMacApp/shell/components/page_header.h"

#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/beside_or_under.h"
#include "KelvoMacApp/shell/components/elided_label.h"

namespace kelvo::app {

PageHeader::PageHeader(const ThemeStore& theme, const QString& title, const std::optional<QString>& meta,
                       QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new BesideOrUnder(12, 10, this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleLabel = new ElidedLabel(theme, FontRole::largeTitle, Token::textPrimary, title, this, Qt::ElideRight);
    QFont font = titleLabel->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    titleLabel->setFont(font);
    // Its whole width is what the controls must leave beside it.
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(titleLabel);
    meta_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, {}, this);
    meta_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long meta (History's) wraps within the page instead of being cut.
    meta_->setWordWrap(true);
    // The title alone decides whether the controls fit beside it; the meta
    // wraps in what is left.
    QSizePolicy metaPolicy = meta_->sizePolicy();
    metaPolicy.setHorizontalPolicy(QSizePolicy::Ignored);
    meta_->setSizePolicy(metaPolicy);
    column->addWidget(meta_);
    layout->setTexts(column);
    if (trailing) layout->setControls(trailing);
    setMeta(meta);
}

void PageHeader::setMeta(const std::optional<QString>& meta) {
    // The meta wraps, so a new text lays the whole page out again: the same
    // one, as a store's repeated notice gives it, changes nothing.
    if (meta_->isHidden() != meta.has_value() && meta_->text() == meta.value_or(QString{})) return;
    meta_->setVisible(meta.has_value());
    meta_->setText(meta.value_or(QString{}));
    meta_->setAccessibleName(meta.value_or(QString{}));
}

QString PageHeader::meta() const { return meta_->text(); }

}  // namespace kelvo::app
