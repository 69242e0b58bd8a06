#include "KelvoMacApp/app/instance_handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kelvo::app {

namespace {
constexpr int kWaitMs = 2000;
constexpr QByteArrayView kPlain = "plain\n";
constexpr QByteArrayView kBackground = "background\n";
constexpr QByteArrayView kTaken = "ok\n";

// The user id of the process at the other end of a local socket.
std::optional<uid_t> peerUid(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(const QLocalSocket& socket) {
    const auto uid = peerUid(socket.socketDescriptor());
    return uid && *uid == ::geteuid();
}

// Why `folder` may not hold the socket; nothing when it is this user's own
// folder that nobody else may enter.
std::optional<std::string> runtimeFolderProblem(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return "XDG_RUNTIME_DIR " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "XDG_RUNTIME_DIR " + folder + " is not a folder";
    if (st.st_uid != ::geteuid()) return "XDG_RUNTIME_DIR " + folder + " belongs to another user";
    if ((st.st_mode & 077) != 0) return "XDG_RUNTIME_DIR " + folder + " is open to other users";
    return std::nullopt;
}
}  // namespace

StartKind InstanceHandover::startKind(const QStringList& arguments) {
    return arguments.contains("--background") ? StartKind::background : StartKind::plain;
}

std::expected<QString, std::string> InstanceHandover::socketPath(const std::optional<std::string>& dataDir) {
    if (!dataDir) return std::unexpected("no data folder");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::unexpected("XDG_RUNTIME_DIR is not set");
    if (auto problem = runtimeFolderProblem(runtime)) return std::unexpected(std::move(*problem));
    // The data folder's digest keeps the name short enough for a socket path.
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(*dataDir), QCryptographicHash::Sha256).toHex();
    return QDir(QString::fromLocal8Bit(runtime)).filePath("kelvo-" + QString::fromLatin1(digest.left(24)) + ".socket");
}

bool InstanceHandover::handOver(const QString& socketPath, StartKind start) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kWaitMs)) return false;
    if (!peerIsThisUser(socket)) return false;
    socket.setReadBufferSize(kMaxLineBytes);
    socket.write((start == StartKind::background ? kBackground : kPlain).toByteArray());
    socket.waitForBytesWritten(kWaitMs);
    // The running app answers once it has read the start.
    while (!socket.canReadLine() && socket.bytesAvailable() < kMaxLineBytes && socket.waitForReadyRead(kWaitMs)) {
    }
    const bool taken = socket.canReadLine() && socket.readLine(kMaxLineBytes + 1) == kTaken.toByteArray();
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
        while (QLocalSocket* peer = server_.nextPendingConnection()) accept(peer);
    });
    return true;
}

void InstanceHandover::accept(QLocalSocket* peer) {
    if (peers_ >= kMaxPeers || !peerIsThisUser(*peer)) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    ++peers_;
    connect(peer, &QObject::destroyed, this, [this] { --peers_; });
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A held connection must not keep its descriptor, nor a slot, for long.
    QTimer::singleShot(kPeerTimeoutMs, peer, [peer] {
        peer->abort();
        peer->deleteLater();
    });
    peer->setReadBufferSize(kMaxLineBytes);
    connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { read(peer); });
}

void InstanceHandover::read(QLocalSocket* peer) {
    if (peer->state() != QLocalSocket::ConnectedState) return;  // answered already, or dropped
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() >= kMaxLineBytes) {  // no line of ours is this long
            peer->abort();
            peer->deleteLater();
        }
        return;
    }
    const QByteArray line = peer->readLine(kMaxLineBytes + 1);
    peer->write(kTaken.toByteArray());
    peer->disconnectFromServer();  // after the answer is written; one line per peer
    if (line == kPlain.toByteArray() && show_) show_();
}

}  // namespace kelvo::app
