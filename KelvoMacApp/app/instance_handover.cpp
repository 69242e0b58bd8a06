#include "KelvoMacApp/app/instance_handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace kelvo::app {

namespace {
constexpr int kWaitMs = 2000;
constexpr std::string_view kPlain = "plain\n";
constexpr std::string_view kBackground = "background\n";
constexpr std::string_view kTaken = "ok\n";
// Starts waiting to be taken while the app is busy; beyond them a start waits to connect.
constexpr int kBacklog = 50;

// The user id of the process at the other end of a local socket.
std::optional<uid_t> peerUid(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(int descriptor) {
    const auto uid = peerUid(descriptor);
    return uid && *uid == ::geteuid();
}

// The socket address of `path`; none when the path is too long for one.
std::optional<sockaddr_un> addressOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return address;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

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

// One connected later start: its descriptor, watched for its line.
class InstanceHandover::Peer : public QObject {
public:
    Peer(int fd, QObject* parent) : QObject(parent), fd_(fd), readable_(fd, QSocketNotifier::Read, this) {}
    ~Peer() override { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int fd() const { return fd_; }
    QSocketNotifier& readable() { return readable_; }
    std::string& line() { return line_; }
    // Closes the connection now and lets the object go at the next turn.
    void drop() {
        close();
        deleteLater();
    }

private:
    void close() {
        readable_.setEnabled(false);
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

    int fd_;
    QSocketNotifier readable_;
    std::string line_;
};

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
    const auto address = addressOf(socketPath);
    if (!address) return false;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    // Each wait (to connect, to write, for the answer) gives up after kWaitMs.
    const timeval wait{.tv_sec = kWaitMs / 1000, .tv_usec = (kWaitMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return false;
    if (!peerIsThisUser(socket.get())) return false;
    const std::string_view line = start == StartKind::background ? kBackground : kPlain;
    if (::send(socket.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return false;
    // The running app answers once it has read the start.
    std::string answer;
    char buffer[kMaxLineBytes];
    while (answer.find('\n') == std::string::npos && answer.size() < kMaxLineBytes) {
        const ssize_t got = ::recv(socket.get(), buffer, kMaxLineBytes - answer.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t end = answer.find('\n');
    return end != std::string::npos && std::string_view(answer).substr(0, end + 1) == kTaken;
}

bool InstanceHandover::listen(const QString& socketPath, std::function<void()> show) {
    show_ = std::move(show);
    const auto address = addressOf(socketPath);
    if (!address || listener_ >= 0) return false;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return false;
    const QByteArray name = QFile::encodeName(socketPath);
    const auto bind = [&] { return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0; };
    if (!bind()) {
        if (errno != EADDRINUSE) return false;
        // Nobody answered on it (handOver failed first): a socket left behind.
        ::unlink(name.constData());
        if (!bind()) return false;
    }
    // This user alone, whatever the folder allows.
    ::chmod(name.constData(), 0600);
    if (::listen(socket.get(), kBacklog) != 0) {
        ::unlink(name.constData());
        return false;
    }
    listener_ = socket.release();
    socketPath_ = socketPath;
    auto* incoming = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(incoming, &QSocketNotifier::activated, this, &InstanceHandover::acceptPeers);
    return true;
}

InstanceHandover::~InstanceHandover() {
    if (listener_ < 0) return;
    ::close(listener_);
    ::unlink(QFile::encodeName(socketPath_).constData());
}

void InstanceHandover::acceptPeers() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // none waiting
        }
        if (peers_ >= kMaxPeers || !peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        ++peers_;
        auto* peer = new Peer(fd, &peerParent_);
        connect(peer, &QObject::destroyed, this, [this] { --peers_; });
        // A held connection must not keep its descriptor, nor a slot, for long.
        QTimer::singleShot(kPeerTimeoutMs, peer, &Peer::drop);
        connect(&peer->readable(), &QSocketNotifier::activated, peer, [this, peer] { read(peer); });
    }
}

void InstanceHandover::read(Peer* peer) {
    std::string& line = peer->line();
    char buffer[kMaxLineBytes];
    const ssize_t got = ::recv(peer->fd(), buffer, kMaxLineBytes - line.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) {  // gone, or failed
        peer->drop();
        return;
    }
    line.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = line.find('\n');
    if (end == std::string::npos) {
        if (line.size() >= kMaxLineBytes) peer->drop();  // no line of ours is this long
        return;
    }
    const bool plain = std::string_view(line).substr(0, end + 1) == kPlain;
    (void)::send(peer->fd(), kTaken.data(), kTaken.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    peer->drop();  // after the answer is written; one line per peer
    if (plain && show_) show_();
}

}  // namespace kelvo::app
