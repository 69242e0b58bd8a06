#include "platform/desktop/qt/message_box_alerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace kelvo::platform {

void MessageBoxAlerts::show(const std::string& title, const std::string& message, std::function<void()> closed) {
    auto* box = new QMessageBox(QApplication::activeWindow());
    // A message holding "<b>" is a file or engine text, not markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(title));
    box->setInformativeText(QString::fromStdString(message));
    // setTextFormat reaches only the main text; the message label guesses.
    if (auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel")) label->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
        if (closed) closed();
    });
    box->open();
}

}  // namespace kelvo::platform
