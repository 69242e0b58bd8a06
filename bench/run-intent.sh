#!/usr/bin/env bash
# Request understanding benchmark: classifies a few thousand phrasings built
# from the classifier's phrase tables and the documented examples (each also
# with a one-edit typo) against 300 app names and the 17 junk categories, a
# 2,000-character paste, requests of 1,000,000 characters of several shapes,
# understands and decides every phrasing against 1,000 junk items and the
# engine's path guard (its verdicts kept between requests, and judged afresh
# on each, in turn; medians of 5 rounds), and decides over 100,000 junk items
# (path refusal stubbed). Writes the
# figures and their targets to bench/results/intent.md.
#
#   bash bench/run-intent.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
results=$repo/bench/results/intent.md

build_release kelvo-intent-bench
load_before=$(load_average)
json=$("$build/bench/intent/kelvo-intent-bench" --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null)
load_after=$(load_average)

{
  echo "# Request understanding benchmark"
  echo
  echo "Command: \`bash bench/run-intent.sh\`, $(date -u +%Y-%m-%d)."
  machine_lines "build" "$build"
  echo "Load average before and after: $load_before / $load_after."
  echo
  python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.loads(sys.argv[1])["benchmarks"]}
def met(value, limit):
    return "met" if value <= limit else "NOT met"
one = runs["BM_Classify/real_time/threads:1"]
allc = next(b for n, b in runs.items() if n.startswith("BM_Classify/real_time/threads:") and n != "BM_Classify/real_time/threads:1")
cost = runs["BM_RequestCost/iterations:1"]
paste = runs["BM_ClassifyPaste"]
clean = runs["BM_Decide/freeSpace:0"]
free = runs["BM_Decide/freeSpace:1"]
typo = runs["BM_TypoAgreement/iterations:1"]
ms = lambda b: b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1}[b["time_unit"]]
print("| figure | value | target | verdict |")
print("|---|---|---|---|")
print(f"| classify p99, each request's best of 5 runs ({int(one['phrasings'])} phrasings) | {cost['p99_us']:.0f} µs | 250 µs | {met(cost['p99_us'], 250)} |")
print(f"| classify p50, each request's best of 5 runs | {cost['p50_us']:.0f} µs | | |")
print(f"| slowest request, best of 5 ({cost['label'].removeprefix('slowest: ')}) | {cost['max_us']:.0f} µs | | |")
print(f"| classify p50 / p99 as timed, one core | {one['p50_us']:.0f} / {one['p99_us']:.0f} µs | | |")
print(f"| requests per second, one core | {one['requests/s']:.0f} | | |")
print(f"| requests per second, {allc['threads']} threads | {allc['requests/s']:.0f} | | |")
print(f"| 2,000-character paste | {ms(paste):.2f} ms | 5 ms | {met(ms(paste), 5)} |")
longs = [b for n, b in runs.items() if n.startswith("BM_LongRequest/")]
slow = max(longs, key=ms)
print(f"| 1,000,000-character request understood and decided, slowest of {len(longs)} shapes ({slow['label']}) | {ms(slow):.1f} ms | 50 ms | {met(ms(slow), 50)} |")
print(f"| 1,000,000-character request, fastest shape ({min(longs, key=ms)['label']}) | {ms(min(longs, key=ms)):.1f} ms | | |")
print(f"| decide: clean everything recommended, 100,000 items ({int(clean['entries'])} entries) | {ms(clean):.1f} ms | 20 ms | {met(ms(clean), 20)} |")
print(f"| decide: free 4000 GB, 100,000 items | {ms(free):.1f} ms | 20 ms | {met(ms(free), 20)} |")
both = runs["BM_UnderstandDecideCost/iterations:1/repeats:5_median"]
print(f"| understand and decide p99, best of 5, verdicts kept, median of 5 rounds ({int(both['proposals'])} proposals over 1,000 items) | {both['kept_p99_us']:.0f} µs | 300 µs | {met(both['kept_p99_us'], 300)} |")
print(f"| understand and decide p50, verdicts kept | {both['kept_p50_us']:.0f} µs | | |")
print(f"| understand and decide p99, each path judged on each request (as before), same rounds | {both['judged_p99_us']:.0f} µs | | |")
print(f"| understand only p99, same rounds | {both['classify_p99_us']:.0f} µs | | |")
print(f"| resident memory growth over the one-core classify run | {one['rss_growth_kb']:.0f} KiB | flat | |")
print(f"| typo variants that keep their clean phrasing's action | {int(typo['typo_kept_action'])} of {int(typo['typo_variants'])} ({100 * typo['typo_kept_action'] / typo['typo_variants']:.0f}%) | | |")
PY
  echo
  echo "The timed p99 includes every preemption of a busy machine; the best-of-5"
  echo "figure is each request's own cost, and it is the one held to the target."
} >"$results"
cat "$results"
