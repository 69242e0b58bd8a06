#pragma once
// One app per person and data folder: a start while the app already runs
// hands over to the running one through a local socket in $XDG_RUNTIME_DIR
// and exits. The bridge starts the app with "--background" whenever it finds
// no live agent server, also while the app runs with agents off; such a
// start never raises the window, a plain one shows it.
//
// Anything of the same user can connect, so the running app takes at most
// kMaxPeers at a time, drops each after kPeerTimeoutMs or at its first line,
// and reads no line longer than kMaxLineBytes; both sides talk only to a
// peer of their own user id.
//
// Plain Unix sockets watched by the event loop: Qt's local sockets would load
// Qt Network and its Kerberos and proxy libraries before every first window.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace kelvo::app {

enum class StartKind { plain, background };

class InstanceHandover : public QObject {
public:
    static constexpr int kMaxPeers = 8;
    static constexpr int kPeerTimeoutMs = 1000;
    static constexpr std::size_t kMaxLineBytes = 64;

    // "--background" among the arguments makes a background start.
    static StartKind startKind(const QStringList& arguments);
    // The socket of the app on `dataDir`, in $XDG_RUNTIME_DIR when that is
    // this user's own folder closed to everyone else (a shared folder would
    // let another user answer in the app's place). Otherwise why not, in a
    // sentence: the app then runs without handing over.
    static std::expected<QString, std::string> socketPath(const std::optional<std::string>& dataDir);
    // Tells a running app of this start; true when one of this user took it
    // over and said so.
    static bool handOver(const QString& socketPath, StartKind start);

    InstanceHandover() = default;
    // Stops listening and removes the socket.
    ~InstanceHandover() override;
    InstanceHandover(const InstanceHandover&) = delete;
    InstanceHandover& operator=(const InstanceHandover&) = delete;

    // Listens for later starts: `show` runs for each plain one. A socket left
    // by an app that is gone is replaced. False when it can't listen (the app
    // runs on, without handovers). Once per object.
    bool listen(const QString& socketPath, std::function<void()> show);

private:
    class Peer;
    void acceptPeers();
    void read(Peer* peer);

    int listener_ = -1;
    QString socketPath_;
    int peers_ = 0;  // before peerParent_: the peers, its children, count down as they go
    QObject peerParent_;
    std::function<void()> show_;
};

}  // namespace kelvo::app
