#include "platform/desktop/qt/message_box_alerts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace kelvo::platform {

namespace {

// The measure the texts wrap at: as wide as their longest paragraph, within a
// comfortable reading line. Left to itself the box wraps a long informative
// text into a narrow column, or keeps a long message on one wide line.
constexpr int kNarrowestText = 280;
constexpr int kWidestText = 420;

class FittedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box as it shows; the texts' own measure is set after that.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        fitTexts();
    }

private:
    void fitTexts() {
        std::vector<QLabel*> labels;
        int widest = 0;
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto* label = findChild<QLabel*>(name);
            if (!label || label->text().isEmpty()) continue;
            const QFontMetrics metrics(label->font());
            for (const QString& paragraph : label->text().split('\n'))
                widest = std::max(widest, metrics.horizontalAdvance(paragraph) + 1);
            labels.push_back(label);
        }
        const int measure = std::clamp(widest, kNarrowestText, kWidestText);
        QSizePolicy wrapping(QSizePolicy::Fixed, QSizePolicy::Preferred);
        wrapping.setHeightForWidth(true);
        for (QLabel* label : labels) {
            label->setWordWrap(true);
            label->setSizePolicy(wrapping);
            label->setFixedWidth(measure);
        }
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->activate();
        const int width = layout()->totalMinimumSize().width();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
    }
};

QMessageBox* plainBox(const std::string& title, const std::string& message, const std::string& informative) {
    auto* box = new FittedMessageBox(QApplication::activeWindow());
    // A message holding "<b>" is a file or engine text, not markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(message));
    box->setInformativeText(QString::fromStdString(informative));
    // setTextFormat reaches only the main text; the informative label guesses.
    if (auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel")) label->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

}  // namespace

void MessageBoxAlerts::show(const std::string& title, const std::string& message, std::function<void()> closed) {
    auto* box = plainBox(title, title, message);
    box->setStandardButtons(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
        if (closed) closed();
    });
    box->open();
}

void MessageBoxAlerts::ask(const AlertQuestion& question, std::function<void(std::optional<std::size_t>)> answered) {
    // The question is the text, not the title too: a long title widens the box to one line of it.
    auto* box = plainBox(" ", question.message, question.informativeText);
    std::vector<QPushButton*> buttons;
    for (const auto& text : question.buttons) {
        // One role for all keeps the caller's order on every button layout.
        buttons.push_back(box->addButton(QString::fromStdString(text), QMessageBox::ActionRole));
    }
    // A focused button takes Return itself (autoDefault); the default answers
    // only when no button has focus.
    if (question.defaultButton < buttons.size()) box->setDefaultButton(buttons[question.defaultButton]);
    if (question.cancelButton && *question.cancelButton < buttons.size()) {
        box->setEscapeButton(buttons[*question.cancelButton]);
    }
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, buttons = std::move(buttons), answered = std::move(answered)](int) {
                         std::optional<std::size_t> index;
                         for (std::size_t i = 0; i < buttons.size(); ++i) {
                             if (box->clickedButton() == buttons[i]) index = i;
                         }
                         if (answered) answered(index);
                     });
    box->open();
}

}  // namespace kelvo::platform
