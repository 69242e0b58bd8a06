#include "KelvoMacApp/pages/storage/file_chooser.h"

#include <QFileDialog>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

std::optional<std::string> DialogFileChooser::chooseFolder(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, shown("Map"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace kelvo::app
