/*
 * Opens a listener on the loopback address, connects one socket to it, accepts the other end and
 * drops the listener, all on the calling thread. It then sends in both directions and drains both
 * ends, so the requested bytes have been received by the time the constructor returns. The
 * destructor closes whichever ends were opened.
 */
#include "test-support/loopback_pair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace kelvo::testing {

namespace {

// send may take fewer bytes than offered, so it goes on from `done`. A failed assert leaves only
// this function, not its caller.
void send_all(int fd, std::size_t count) {
    const std::string bytes(count, 'k');
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = ::send(fd, bytes.data() + done, count - done, MSG_NOSIGNAL);
        ASSERT_GT(n, 0) << "send";
        done += static_cast<std::size_t>(n);
    }
}

void receive_all(int fd, std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = ::recv(fd, bytes.data() + done, count - done, 0);
        ASSERT_GT(n, 0) << "recv";
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// The work sits in a void function because ASSERT macros cannot be used in a constructor.
LoopbackPair::LoopbackPair(std::size_t sent, std::size_t received) { connect(sent, received); }

void LoopbackPair::connect(std::size_t sent, std::size_t received) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 at bind, so the kernel picks a free one; getsockname writes it into
    // `address` for the connect below.
    const bool listening = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::listen(listener, 1) == 0 &&
                           ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (listening) {
        near_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(near_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            far_ = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
    ASSERT_TRUE(near_ >= 0 && far_ >= 0) << "no loopback TCP connection";
    // Nothing is read until both sends are done, so both counts must fit in the socket buffers, or
    // a send would block for good.
    send_all(near_, sent);
    send_all(far_, received);
    receive_all(far_, sent);
    receive_all(near_, received);
}

LoopbackPair::~LoopbackPair() {
    if (near_ >= 0) ::close(near_);
    if (far_ >= 0) ::close(far_);
}

ino_t LoopbackPair::near_inode() const {
    struct stat st{};
    return ::fstat(near_, &st) == 0 ? st.st_ino : 0;
}

}  // namespace kelvo::testing
