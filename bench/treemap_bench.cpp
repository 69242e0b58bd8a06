// The treemap layout must stay linear in the number of values: a row keeps
// running sums, so judging one more tile never walks the row again. Lays out
// 100,000 sizes (and smaller counts, to show the growth) in a window-sized
// rectangle.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "KelvoMacCore/treemap.h"

namespace {

// Sizes spread over six orders of magnitude, as a folder's children are.
std::vector<double> sizes(std::size_t count) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(2, 8);
    std::vector<double> values(count);
    for (double& v : values) v = std::pow(10, exponent(random));
    return values;
}

void BM_TreemapLayout(benchmark::State& state) {
    const std::vector<double> values = sizes(static_cast<std::size_t>(state.range(0)));
    const kelvo::Rect rect{0, 0, 1920, 1080};
    for (auto _ : state) {
        auto tiles = kelvo::treemap::layout(values, rect);
        benchmark::DoNotOptimize(tiles.data());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_TreemapLayout)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
