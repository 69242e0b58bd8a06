#pragma once
// A connected TCP pair on 127.0.0.1 that has carried bytes both ways, for
// tests that read the kernel's byte counters of a socket.

#include <sys/types.h>

#include <cstddef>

namespace kelvo::testing {

class LoopbackPair {
public:
    // `near` sends `sent` bytes and receives `received`; both ends have read
    // all they were sent when this returns. Fails the test (the ends are then
    // -1) when loopback TCP is not available.
    LoopbackPair(std::size_t sent, std::size_t received);
    ~LoopbackPair();
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    // The near end's socket inode, as /proc/<pid>/fd links name it.
    ino_t near_inode() const;

private:
    void connect(std::size_t sent, std::size_t received);

    int near_ = -1;
    int far_ = -1;
};

}  // namespace kelvo::testing
