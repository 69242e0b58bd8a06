// kelvo-mcp: relays an agent's JSON-RPC lines on standard input to Kelvo's
// loopback MCP server and its answers to standard output.

#include "KelvoMCPBridge/relay.h"

#include <curl/curl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

namespace {

// One write(2) per line, so an answer is never interleaved or cut.
void write_line(int fd, std::string_view text) {
    std::string line(text);
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader is gone; the next read of stdin ends us
        done += static_cast<std::size_t>(n);
    }
}

int run() {
    // A closed standard output must not kill the bridge mid-line.
    ::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    kelvo::bridge::Connection connection(kelvo::bridge::BridgeServices::system());
    const kelvo::bridge::LineOutput output{
        .answer = [](std::string_view line) { write_line(STDOUT_FILENO, line); },
        .diagnostic = [](std::string_view line) { write_line(STDERR_FILENO, line); },
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.ends_with('\r')) line.pop_back();
        kelvo::bridge::relayLine(line, connection, output);
    }
    return 0;
}

}  // namespace

int main() {
    return run();
}
