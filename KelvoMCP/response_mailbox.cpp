/*
 * Hands responses from any thread to the event loop under one mutex. post queues a response and
 * signals the eventfd, take empties the queue in posting order, and close drops what is queued and
 * turns later posts into no-ops.
 */
#include "KelvoMCP/response_mailbox.h"

#include <sys/eventfd.h>

namespace kelvo::mcp {

void ResponseMailbox::post(std::uint64_t connectionId, HTTPResponse response) {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    pending_.emplace_back(connectionId, std::move(response));
    eventfd_write(wakeFd_, 1);
}

std::vector<std::pair<std::uint64_t, HTTPResponse>> ResponseMailbox::take() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::uint64_t, HTTPResponse>> taken(std::make_move_iterator(pending_.begin()),
                                                              std::make_move_iterator(pending_.end()));
    pending_.clear();
    return taken;
}

void ResponseMailbox::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    pending_.clear();
}

}  // namespace kelvo::mcp
