// A program that uses the network the way the network page's drive needs:
// it listens on all interfaces on a port the system picks, holds one
// loopback connection to itself (both ends in this process), prints the
// port and runs until the drive ends it, or ends with the drive: however
// long a loaded machine takes to get to its sockets, they are still there.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {
int fail(const char* what) {
    std::perror(what);
    return 1;
}
}  // namespace

int main() {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return fail("prctl");
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return fail("socket");
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = 0;
    if (bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) return fail("bind");
    if (listen(listener, 4) != 0) return fail("listen");
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return fail("getsockname");

    int client = socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0) return fail("socket");
    sockaddr_in loopback = bound;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(client, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) != 0) return fail("connect");
    int server = accept(listener, nullptr, nullptr);
    if (server < 0) return fail("accept");
    // A few bytes each way, so the connection has traffic to count.
    if (write(client, "hello", 5) != 5 || write(server, "hello", 5) != 5) return fail("write");

    std::printf("%d\n", ntohs(bound.sin_port));
    std::fflush(stdout);
    for (;;) pause();
}
