#include "KelvoMacApp/pages/storage/file_chooser.h"

#include <QFileDialog>

#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
// A files dialog whose accept button also takes folders: Qt's own would open
// a chosen folder instead of answering with it.
class FilesAndFoldersDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        if (!selectedFiles().isEmpty()) done(QDialog::Accepted);
    }
};
}  // namespace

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

namespace kelvo::app {

std::vector<std::string> DialogFileChooser::chooseFilesAndFolders(QWidget* parent) {
    FilesAndFoldersDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, shown("Scan"));
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted) return chosen;
    for (const QString& path : dialog.selectedFiles()) chosen.push_back(path.toStdString());
    return chosen;
}

}  // namespace kelvo::app
