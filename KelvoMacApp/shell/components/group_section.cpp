/*
 * Builds a column with a header row above a painted card. Callers add rows through the card's own
 * layout, so the rows become children of the card and are drawn over its surface. The trailing
 * label exists even without a caption, which lets setTrailing fill or hide it later.
 */
#include "KelvoMacApp/shell/components/group_section.h"

#include <QHBoxLayout>
#include <QPainter>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/painted_widget.h"

namespace kelvo::app {

namespace {
class Card : public PaintedWidget {
public:
    Card(const ThemeStore& theme, QWidget* parent) : PaintedWidget(theme, parent) {}
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }

protected:
    void paint(QPainter& painter) override {
        // Half the 0.5 pt pen falls outside its path, so the 0.25 inset keeps the whole outline
        // within the widget.
        QRectF card = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(theme().color(Token::surface));
        painter.setPen(QPen(theme().color(Token::border), 0.5));
        painter.drawRoundedRect(card, 10, 10);
    }
};
}  // namespace

GroupSection::GroupSection(const ThemeStore& theme, const std::optional<QString>& title,
                           const std::optional<QString>& trailing, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(8, 0, 8, 6);
    if (title) row->addWidget(new Eyebrow(theme, *title, Token::textTertiary, header_));
    // The stretch keeps the trailing caption at the right edge, with or without a title.
    row->addStretch(1);
    trailing_ = new ThemedLabel(theme, FontRole::caption, Token::textTertiary, {}, header_);
    row->addWidget(trailing_);
    column->addWidget(header_);
    auto* card = new Card(theme, this);
    if (title) card->setAccessibleName(*title);
    content_ = new QVBoxLayout(card);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    column->addWidget(card);
    // With neither text the header is hidden, so its 6 pt bottom margin takes no room above the
    // card.
    header_->setVisible(title.has_value() || trailing.has_value());
    setTrailing(trailing);
    if (!title) header_->setVisible(trailing.has_value());
}

void GroupSection::setTrailing(const std::optional<QString>& trailing) {
    trailing_->setText(trailing.value_or(QString{}));
    trailing_->setAccessibleName(trailing.value_or(QString{}));
    // Only an absent caption hides the label; an empty string leaves it visible but blank.
    trailing_->setVisible(trailing.has_value());
}

}  // namespace kelvo::app
