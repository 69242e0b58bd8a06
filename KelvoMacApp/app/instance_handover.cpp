#include "KelvoMacApp/app/instance_handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>

#include <cstdlib>

namespace kelvo::app {

namespace {
constexpr int kWaitMs = 2000;
constexpr QByteArrayView kPlain = "plain\n";
constexpr QByteArrayView kBackground = "background\n";
}  // namespace

StartKind InstanceHandover::startKind(const QStringList& arguments) {
    return arguments.contains("--background") ? StartKind::background : StartKind::plain;
}

std::optional<QString> InstanceHandover::socketPath(const std::optional<std::string>& dataDir) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime || !dataDir) return std::nullopt;
    // The data folder's digest keeps the name short enough for a socket path.
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(*dataDir), QCryptographicHash::Sha256).toHex();
    return QDir(QString::fromLocal8Bit(runtime)).filePath("kelvo-" + QString::fromLatin1(digest.left(24)) + ".socket");
}

bool InstanceHandover::handOver(const QString& socketPath, StartKind start) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kWaitMs)) return false;
    socket.write((start == StartKind::background ? kBackground : kPlain).toByteArray());
    socket.waitForBytesWritten(kWaitMs);
    // The running app answers once it has read the start.
    bool taken = socket.waitForReadyRead(kWaitMs);
    socket.disconnectFromServer();
    return taken;
}

bool InstanceHandover::listen(const QString& socketPath, std::function<void()> show) {
    show_ = std::move(show);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath)) {
        // Nobody answered on it (handOver failed first): a socket left behind.
        QLocalServer::removeServer(socketPath);
        if (!server_.listen(socketPath)) return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer = QPointer<QLocalSocket>(peer)] {
                if (!peer || !peer->canReadLine()) return;
                QByteArray line = peer->readLine();
                peer->write("ok\n");
                if (line == kPlain.toByteArray() && show_) show_();
            });
        }
    });
    return true;
}

}  // namespace kelvo::app
