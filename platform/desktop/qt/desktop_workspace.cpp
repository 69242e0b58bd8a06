/*
 * Passes each request on to the desktop session or to a new process. Revealing a file is the one
 * request that waits for an answer over D-Bus, because the answer decides whether the parent
 * folder is opened instead.
 */
#include "platform/desktop/qt/desktop_workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/app_support.h"

namespace kelvo::platform {

void DesktopWorkspace::reveal(const std::string& path) {
    QUrl file = QUrl::fromLocalFile(QString::fromStdString(path));
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{file.toString()} << QString();
    // Blocks the calling thread for up to 3000 ms; an error, a timeout or a missing service gives
    // a message of another type and so leads to the fallback.
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absolutePath()));
}

bool isForeignSettingsAddress(std::string_view address) {
    return address.starts_with("x-apple");
}

bool DesktopWorkspace::openAddress(const std::string& address) {
    // This test comes before the URL is built, so such an address never reaches the desktop's
    // handlers.
    if (isForeignSettingsAddress(address)) return false;
    QUrl url(QString::fromStdString(address));
    return url.isValid() && QDesktopServices::openUrl(url);
}

void DesktopWorkspace::openTrash() {
    auto data = application_support_dir();
    if (!data) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*data + "/Trash/files")));
}

bool DesktopWorkspace::launch(const std::string& program, const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& arg : args) arguments << QString::fromStdString(arg);
    // The arguments travel as a list, so one with spaces stays whole without quoting; the result
    // tells whether the program started, not how it ended.
    return QProcess::startDetached(QString::fromStdString(program), arguments);
}

}  // namespace kelvo::platform
