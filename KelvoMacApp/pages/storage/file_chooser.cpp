#include "KelvoMacApp/pages/storage/file_chooser.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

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

// Qt names the accept button "Open" while a folder is typed or selected; a
// folder is scanned here like a file, so the button keeps its own label.
void keepAcceptLabel(QFileDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
    QPushButton* accept = box ? box->button(QDialogButtonBox::Open) : nullptr;
    if (!accept) return;
    // The label as set now: Qt reads it back from the button itself.
    const auto relabel = [accept, label = dialog.labelText(QFileDialog::Accept)] { accept->setText(label); };
    if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
        QObject::connect(name, &QLineEdit::textChanged, accept, relabel, Qt::QueuedConnection);
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, accept, relabel,
                             Qt::QueuedConnection);
}

// Hidden folders are listed: the dialog accepts only what its list holds, so
// a path typed through ~/.local, ~/.config or ~/.cache would never be taken.
void showHidden(QFileDialog& dialog) { dialog.setFilter(dialog.filter() | QDir::Hidden); }
}  // namespace

std::optional<std::string> DialogFileChooser::chooseFolder(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    showHidden(dialog);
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
    showHidden(dialog);
    dialog.setLabelText(QFileDialog::Accept, shown("Scan"));
    // No title of its own: an empty one would read the app's name, so a blank.
    dialog.setWindowTitle(" ");
    keepAcceptLabel(dialog);
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted) return chosen;
    for (const QString& path : dialog.selectedFiles()) chosen.push_back(path.toStdString());
    return chosen;
}

}  // namespace kelvo::app
