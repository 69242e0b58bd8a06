#pragma once
// The MCP server's own threads for request tasks. It grows on demand up to
// its limit, so a long tool call on one connection never keeps "ping" on
// another waiting. The destructor runs what is queued and joins.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::mcp {

class TaskPool {
public:
    explicit TaskPool(std::size_t maxThreads) : maxThreads_(maxThreads) {}
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void run(std::function<void()> task);

private:
    void work();

    std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace kelvo::mcp
