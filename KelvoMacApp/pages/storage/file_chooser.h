#pragma once
// Asks the person for one folder to map, or for files and folders to scan. The desktop one is a non-native
// folder dialog whose accept button reads "Map"; tests use a scripted one.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::app {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen folder's path, or none when the person cancelled.
    virtual std::optional<std::string> chooseFolder(QWidget* parent) = 0;
    // Files and folders, several at once, in the order chosen; empty when the
    // person cancelled.
    virtual std::vector<std::string> chooseFilesAndFolders(QWidget* parent) = 0;
};

class DialogFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseFolder(QWidget* parent) override;
    std::vector<std::string> chooseFilesAndFolders(QWidget* parent) override;
};

}  // namespace kelvo::app
