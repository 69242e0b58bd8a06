// How fast requests are understood and decided. Targets: classify p99 at
// most 0.25 ms, understand and decide p99 at most 0.3 ms, a 2,000-character paste at most 5 ms, a request of 1,000,000
// characters at most 50 ms, a decision over 100,000 junk items at most
// 20 ms, memory flat.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/local_intent_classifier.h"
#include "KelvoIntent/path_verdicts.h"
#include "engine/guard/refusal.h"
#include "engine/guard/safety.h"
#include "phrasings.h"

namespace {

using namespace kelvo::intent;
using Clock = std::chrono::steady_clock;

const std::vector<std::string>& requests() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out = bench::phrasings();
        const std::size_t clean = out.size();
        for (std::size_t i = 0; i < clean; ++i) {
            if (std::string typo = bench::withTypo(out[i]); !typo.empty()) out.push_back(std::move(typo));
        }
        return out;
    }();
    return all;
}

long resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return 0;
}

double percentile(std::vector<double>& values, double p) {
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void BM_Classify(benchmark::State& state) {
    const LocalIntentClassifier classifier;
    const IntentVocabulary vocabulary = bench::vocabulary();
    const std::vector<std::string>& all = requests();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::size_t next = static_cast<std::size_t>(state.thread_index()) * 7919;
    const long rss_before = resident_kb();
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(classifier.classify(all[next++ % all.size()], vocabulary));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (state.thread_index() == 0) {
        state.counters["p50_us"] = percentile(micros, 0.50);
        state.counters["p99_us"] = percentile(micros, 0.99);
        state.counters["rss_growth_kb"] = static_cast<double>(resident_kb() - rss_before);
        state.counters["phrasings"] = static_cast<double>(all.size());
    }
}
BENCHMARK(BM_Classify)->UseRealTime()->Threads(1);
BENCHMARK(BM_Classify)->UseRealTime()->Threads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

void BM_ClassifyPaste(benchmark::State& state) {
    const LocalIntentClassifier classifier;
    const IntentVocabulary vocabulary = bench::vocabulary();
    std::string paste;
    while (paste.size() < 2000) paste += "please clean my caches and logs, then show large files; ";
    paste.resize(2000);
    for (auto _ : state) benchmark::DoNotOptimize(classifier.classify(paste, vocabulary));
}
BENCHMARK(BM_ClassifyPaste)->Unit(benchmark::kMillisecond);

// Requests of 1,000,000 characters (Unicode scalars), understood and
// decided: only their first 2,000 characters are read, so each answers about
// as fast as a long paste whatever it repeats. Target: 50 ms each.
struct LongRequest {
    const char* name;
    std::string start;
    std::string repeated;  // up to 1,000,000 characters in all
};

const std::vector<LongRequest>& long_requests() {
    static const std::vector<LongRequest> all = {
        {"\"delete \" repeated", "", "delete "},
        {"\"format \" repeated", "", "format "},
        {"\"turn off \" repeated", "", "turn off "},
        {"misspelt words", "", "delte remvoe cahces fiels sytem evrything "},
        {"Cyrillic look-alikes", "", "d\u0435l\u0435t\u0435 f\u0456l\u0435s "},
        {"Greek words", "", "\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "},
        {"letters with combining accents", "", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301 "},
        {"one letter under combining marks", "d", "\u0301"},
        {"family emoji", "", "\U0001F468\u200D\U0001F469\u200D\U0001F467 "},
        {"spaces", "", " "},
    };
    return all;
}

std::size_t scalars(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void BM_LongRequest(benchmark::State& state) {
    const LongRequest& shape = long_requests()[static_cast<std::size_t>(state.range(0))];
    std::string request = shape.start;
    const std::size_t unit = scalars(shape.repeated);
    for (std::size_t n = scalars(request); n + unit <= 1'000'000; n += unit) request += shape.repeated;
    const LocalIntentClassifier classifier;
    const IntentVocabulary vocabulary = bench::vocabulary();
    const IntentValidator validator(bench::junkContext(1'000), [](std::string_view) { return std::nullopt; });
    for (auto _ : state) benchmark::DoNotOptimize(validator.decide(classifier.classify(request, vocabulary)));
    state.SetLabel(shape.name);
    state.counters["characters"] = static_cast<double>(scalars(request));
}
BENCHMARK(BM_LongRequest)->DenseRange(0, static_cast<int>(long_requests().size()) - 1)->Unit(benchmark::kMillisecond);

void BM_Decide(benchmark::State& state) {
    // The path refusal is stubbed: this times the validator, not the engine.
    const IntentValidator validator(bench::junkContext(100'000), [](std::string_view) { return std::nullopt; });
    Intent intent;
    intent.confidence = 0.9;
    if (state.range(0) == 0) {
        intent.action = IntentAction::clean;
        intent.target = CleanTarget::recommended();
    } else {
        intent.action = IntentAction::freeSpace;
        intent.gigabytes = 4000;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        const IntentDecision d = validator.decide(intent);
        entries = d.proposal() ? d.proposal()->entries.size() : 0;
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_Decide)->Arg(0)->Arg(1)->ArgName("freeSpace")->Unit(benchmark::kMillisecond);

// Each request's own cost, the best of five runs so that a busy machine's
// preemptions drop out: the slowest request and the 99th percentile.
void BM_RequestCost(benchmark::State& state) {
    const LocalIntentClassifier classifier;
    const IntentVocabulary vocabulary = bench::vocabulary();
    std::vector<double> costs;
    std::string slowest;
    for (auto _ : state) {
        costs.clear();
        double worst = 0;
        for (const std::string& request : requests()) {
            double best = 1e18;
            for (int run = 0; run < 5; ++run) {
                const auto start = Clock::now();
                benchmark::DoNotOptimize(classifier.classify(request, vocabulary));
                best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            costs.push_back(best);
            if (best > worst) {
                worst = best;
                slowest = request;
            }
        }
        state.counters["max_us"] = worst;
    }
    state.counters["p50_us"] = percentile(costs, 0.50);
    state.counters["p99_us"] = percentile(costs, 0.99);
    state.SetLabel("slowest: " + slowest);
}
BENCHMARK(BM_RequestCost)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each request understood and decided as the app does it, against 1,000 junk
// items and the engine's own path guard, best of five runs: with the guard's
// verdicts kept between requests, with each path judged on each request (as
// before they were kept), and understood only. The three run request by
// request in turn, so that a busy machine weighs on them alike.
void BM_UnderstandDecideCost(benchmark::State& state) {
    const LocalIntentClassifier classifier;
    const IntentVocabulary vocabulary = bench::vocabulary();
    const IntentContext context = bench::junkContext(1'000);
    const auto safety = std::make_shared<kelvo::safety::Safety>(context.home);
    const IntentValidator::PathRefusal guard = [safety](std::string_view path) -> std::optional<std::string> {
        const auto refused = safety->check_path(path);
        if (!refused) return std::nullopt;
        return std::string(kelvo::refusal_text(*refused));
    };
    // The snapshot is the app's, made before the request is read.
    const IntentValidator kept = IntentValidator::keeping(context, std::make_shared<PathVerdicts>(context.home, guard));
    const IntentValidator judged(context, guard);
    const auto best_of_5 = [](auto&& work) {
        double best = 1e18;
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            work();
            best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        return best;
    };
    std::vector<double> kept_costs, judged_costs, classify_costs;
    std::size_t proposals = 0;
    for (auto _ : state) {
        for (const std::string& request : requests()) {
            kept_costs.push_back(best_of_5([&] {
                benchmark::DoNotOptimize(kept.decide(classifier.classify(request, vocabulary)));
            }));
            judged_costs.push_back(best_of_5([&] {
                benchmark::DoNotOptimize(judged.decide(classifier.classify(request, vocabulary)));
            }));
            classify_costs.push_back(best_of_5([&] { benchmark::DoNotOptimize(classifier.classify(request, vocabulary)); }));
            if (kept.decide(classifier.classify(request, vocabulary)).proposal()) ++proposals;
        }
    }
    state.counters["kept_p50_us"] = percentile(kept_costs, 0.50);
    state.counters["kept_p99_us"] = percentile(kept_costs, 0.99);
    state.counters["judged_p99_us"] = percentile(judged_costs, 0.99);
    state.counters["classify_p99_us"] = percentile(classify_costs, 0.99);
    state.counters["proposals"] = static_cast<double>(proposals);
}
BENCHMARK(BM_UnderstandDecideCost)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Not a timing: how many typo variants keep their clean phrasing's action.
void BM_TypoAgreement(benchmark::State& state) {
    const LocalIntentClassifier classifier;
    const IntentVocabulary vocabulary = bench::vocabulary();
    double variants = 0;
    double kept = 0;
    for (auto _ : state) {
        variants = kept = 0;
        for (const std::string& clean : bench::phrasings()) {
            const std::string typo = bench::withTypo(clean);
            if (typo.empty()) continue;
            ++variants;
            if (classifier.classify(typo, vocabulary).action == classifier.classify(clean, vocabulary).action) ++kept;
        }
    }
    state.counters["typo_variants"] = variants;
    state.counters["typo_kept_action"] = kept;
}
BENCHMARK(BM_TypoAgreement)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// `--requests` prints the requests the benchmark classifies, one a line, and
// runs nothing: piped into `kelvo-intent` before and after a change, they show
// every answer that changed.
int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--requests") {
        for (const std::string& request : requests()) std::cout << request << '\n';
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
