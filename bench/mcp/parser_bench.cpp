// Request parser and JSON throughput. The chunked cases grow the body from 1
// to 4 MiB in 1 KiB chunks: equal bytes per second at every size means the
// parse is linear.

#include "KelvoMCP/http_parser.h"
#include "KelvoMCP/json.h"

#include <benchmark/benchmark.h>

namespace {

using kelvo::mcp::HTTPParser;
using kelvo::mcp::JSON;

// The parser's body limit, 4 MiB, is also the largest body used below. That case reports "not
// parsed" if the limit shuts out a body of exactly this size or counts the chunk framing towards
// it.
constexpr std::int64_t kMaxBody = 4'194'304;

// Runs inside the timed loops. The check keeps a quick rejection from passing for a fast parse,
// and DoNotOptimize keeps the compiler from dropping the unused result.
void parse_checked(const HTTPParser& parser, const std::string& buffer, benchmark::State& state) {
    const auto result = parser.parse(buffer);
    if (!std::holds_alternative<kelvo::mcp::HTTPParsed>(result)) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(result);
}

void BM_ContentLengthBody(benchmark::State& state) {
    const std::string body(static_cast<std::size_t>(state.range(0)), 'x');
    const std::string buffer = "POST /mcp HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const HTTPParser parser(kMaxBody);
    for (auto _ : state) parse_checked(parser, buffer, state);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_ContentLengthBody)->Arg(4'194'304);

void BM_ChunkedBody1KiBPieces(benchmark::State& state) {
    std::string buffer = "POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are written in hex, so 400 announces 1024 bytes. With its framing each chunk
    // takes 5 + 1024 + 2 = 1031 bytes of the buffer.
    const std::string chunk = "400\r\n" + std::string(1'024, 'x') + "\r\n";
    for (std::int64_t i = 0; i < state.range(0) / 1'024; ++i) buffer += chunk;
    // The zero-length chunk ends the body; without it the request would stay incomplete.
    buffer += "0\r\n\r\n";
    const HTTPParser parser(kMaxBody);
    for (auto _ : state) parse_checked(parser, buffer, state);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
// Sizes should be multiples of 1024, as the division drops any rest. 1 MiB gives 1024 chunks and 4
// MiB gives 4096, so the framing's share of the counted bytes is nearly the same at each size.
BENCHMARK(BM_ChunkedBody1KiBPieces)->Arg(1'048'576)->Arg(2'097'152)->Arg(4'194'304);

// The body is only 40 bytes, so the request line and headers make up most of the input.
void BM_PingRequest(benchmark::State& state) {
    const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    const std::string buffer = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + std::string(64, 'a') +
                               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\n\r\n" + body;
    const HTTPParser parser(kMaxBody);
    for (auto _ : state) parse_checked(parser, buffer, state);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_PingRequest);

// Mixes strings, numbers, booleans and nesting over 2000 items. The size text holds a character
// outside ASCII, so both directions also meet multi-byte text.
JSON sample_document() {
    JSON::Array items;
    for (int i = 0; i < 2'000; ++i) {
        items.push_back(JSON::pairs({{"path", "/home/person/Library/Caches/app" + std::to_string(i)},
                                     {"bytes", i * 4096},
                                     {"size", "≤ 1.2 MB"},
                                     {"selected", i % 2 == 0}}));
    }
    return JSON::pairs({{"items", JSON(std::move(items))}, {"total", 123456789}});
}

void BM_JSONWrite(benchmark::State& state) {
    const JSON document = sample_document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = document.data();
        // The length is known only once the text is written. The document does not change, so the
        // last pass's length holds for all of them.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_JSONWrite);

void BM_JSONParse(benchmark::State& state) {
    // The text is made before timing starts and equals what BM_JSONWrite produces, so the two
    // rates rest on the same number of bytes.
    const std::string text = sample_document().data();
    for (auto _ : state) benchmark::DoNotOptimize(JSON::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JSONParse);

}  // namespace

BENCHMARK_MAIN();
