#include "KelvoMacApp/intent_card/acknowledgement_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// The text beside the box: a click on it counts as a click on the box. It
// stays out of the screen reader's way, since the box carries its words.
class BoxText : public ThemedLabel {
public:
    BoxText(const ThemeStore& theme, const QString& text, CheckBox* box, QWidget* parent)
        : ThemedLabel(theme, FontRole::callout, Token::textPrimary, text, parent), box_(box) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) box_->click();
    }

private:
    CheckBox* box_;
};
}  // namespace

AcknowledgementRow::AcknowledgementRow(const ThemeStore& theme, bool ticked, std::function<void()> flip, QWidget* parent)
    : QWidget(parent) {
    QString text = shown("I've read this. Go on to the review.");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    box_ = new CheckBox(theme, ticked ? CheckState::on : CheckState::off, this);
    box_->setAccessibleName(text);
    box_->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(box_);
    auto* label = new BoxText(theme, text, box_, this);
    label->setAccessibleName(text);
    row->addWidget(label);
    row->addStretch(1);
    connect(box_, &QAbstractButton::clicked, this, [this, flip = std::move(flip)] {
        box_->setState(box_->state() == CheckState::on ? CheckState::off : CheckState::on);
        flip();
    });
}

}  // namespace kelvo::app
