// The compact text of a 500-item list_junk_items reply for a chat model
// (limit 2,500 characters), against writing the same reply as JSON text, the
// floor any reading of the whole value costs.

#include "KelvoMCP/json.h"
#include "KelvoMCP/tool_text.h"

#include <benchmark/benchmark.h>

namespace {

using kelvo::mcp::JSON;

// Each field follows from the index alone, so both benchmarks work on the same reply. Item 0 is
// cache-0.db with 1,048,576 bytes, unselected and with a note; item 1 has 4,096 bytes more, is
// selected, and carries an empty JSON value as its note.
JSON junkItems(int count) {
    JSON::Array items;
    for (int i = 0; i < count; ++i) {
        const std::string name = "cache-" + std::to_string(i) + ".db";
        items.push_back(JSON::pairs({{"path", JSON("/home/sam/.cache/app/" + name)},
                                     {"name", JSON(name)},
                                     {"bytes", JSON::fromInteger(1'048'576 + i * 4'096)},
                                     {"size", JSON("1.1 MB")},
                                     {"modified", JSON("3 days ago")},
                                     {"if_removed", JSON("Rebuilt automatically")},
                                     {"selected_by_default", JSON(i % 3 != 0)},
                                     {"note", i % 7 == 0 ? JSON("Used by an open app") : JSON()}}));
    }
    // The total is the same count that drove the loop, so it matches the array's length; the array
    // is moved in last, since nothing reads it afterwards.
    return JSON::pairs({{"category", "App caches"},
                        {"explain", "Files apps keep to start faster; they are made again when needed."},
                        {"if_removed", "Apps rebuild them the next time they need them."},
                        {"total_items", JSON::fromInteger(count)},
                        {"items", JSON(std::move(items))}});
}

void BM_Condense500Items(benchmark::State& state) {
    // Built before the loop, so the cost of making 500 items stays out of the timing.
    const JSON reply = junkItems(500);
    for (auto _ : state) benchmark::DoNotOptimize(kelvo::mcp::ToolText::condense(reply, 2'500));
}
BENCHMARK(BM_Condense500Items)->Unit(benchmark::kMicrosecond);

void BM_Write500Items(benchmark::State& state) {
    const JSON reply = junkItems(500);
    // DoNotOptimize keeps the compiler from dropping a result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(reply.data());
}
BENCHMARK(BM_Write500Items)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
