// How long a ping waits while 16 connections each drip a chunked body near
// the framing limit in one byte a millisecond: reading such bodies again from
// the start on each arrival kept the server's loop busy for seconds. Target:
// a ping answered within 1 s.

#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/mcp_server.h"
#include "KelvoMCP/tests/raw_http_client.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kelvo::mcp::MCPDiscovery;
using kelvo::mcp::MCPServer;
using kelvo::mcp::MCPServerOptions;
using kelvo::mcp::testing::RawHTTPClient;

void BM_PingWhileBodiesDrip(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kelvo-drip-bench-" + std::to_string(::getpid()));
    MCPServerOptions options;
    options.firstPort = options.lastPort = 0;
    MCPServer server("kelvo-bench", "Kelvo bench", "1", "", {}, options);
    const auto port = server.start(folder / "mcp.json");
    if (!port) {
        state.SkipWithError(port.error().description().c_str());
        return;
    }
    const std::string auth = "Authorization: Bearer " + MCPDiscovery::read(folder / "mcp.json")->token + "\r\n";
    std::string bulk = "POST /mcp HTTP/1.1\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 650'000; ++i) bulk += "1\r\nx\r\n";
    std::atomic<bool> done = false;
    std::atomic<int> ready = 0;
    std::vector<std::thread> drippers;
    for (int i = 0; i < 16; ++i) {
        drippers.emplace_back([&] {
            RawHTTPClient client(*port);
            client.send(bulk);
            ++ready;
            const std::string_view chunk = "1\r\nx\r\n";
            for (std::size_t at = 0; !done; ++at) {
                client.send(chunk.substr(at % chunk.size(), 1));
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    while (ready < 16) std::this_thread::sleep_for(10ms);
    const std::string ping = kelvo::mcp::testing::post("/mcp", R"({"id":1,"method":"ping"})", auth);
    // The bulk is read once first; from then on only the drips arrive.
    for (int i = 0; i < 3; ++i) {
        RawHTTPClient warm(*port);
        warm.send(ping);
        (void)warm.read(120s);
    }
    for (auto _ : state) {
        RawHTTPClient client(*port);
        client.send(ping);
        const auto response = client.read(120s);
        if (!response || response->status != 200) state.SkipWithError("a ping went unanswered");
    }
    done = true;
    for (std::thread& dripper : drippers) dripper.join();
    server.stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PingWhileBodiesDrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
