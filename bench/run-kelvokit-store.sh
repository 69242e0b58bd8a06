#!/usr/bin/env bash
# Photo store benchmark: builds kelvokit-store-bench (Release) and times the
# store's replaceAllAssets, allAssets, saveSignals (batches of 200) and
# allSignals on a generated library against the same rows written and read by
# bare sqlite3 calls, then the memory the read results hold. Writes
# bench/results/kelvokit-store.md.
#
#   bash bench/run-kelvokit-store.sh              # 100,000 records, 5 rounds
#   RECORDS=20000 ROUNDS=3 bash bench/run-kelvokit-store.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
records=${RECORDS:-100000}
rounds=${ROUNDS:-5}
results=$repo/bench/results/kelvokit-store.md

build_release kelvokit-store-bench
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvokit-store-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

load_before=$(load_average)
echo "== $records records, $rounds rounds (load average now: $load_before)"
out=$("$build/bench/kelvokit/kelvokit-store-bench" "$work" "$records" "$rounds")
load_after=$(load_average)

{
  echo "# Photo store benchmark"
  echo
  echo "Command: \`bash bench/run-kelvokit-store.sh\` (RECORDS=$records ROUNDS=$rounds), $(date -u +%Y-%m-%d)."
  echo
  machine_lines "database files" "$work"
  echo "Load average before / after: $load_before / $load_after."
  echo
  echo "Library: $records records (one in ten a video, one in fifty without a date), signals for the photos with"
  echo "prints of 300 floats. The floor writes and reads the same rows with bare sqlite3 calls on a file opened with"
  echo "the store's flags, pragmas and schema: one transaction and one prepared statement per write (per batch of 200"
  echo "for the signals, as the store gets them), one stepped statement per read copying the columns into plain rows."
  echo "Medians over the rounds; reads take turns between store and floor, three times a round."
  echo
  echo "| operation | store | floor | store ÷ floor (target at most 1.3) |"
  echo "|---|---|---|---|"
  while read -r line; do
    [[ $line == op=* ]] || continue
    ratio=$(field ratio)
    echo "| \`$(field op)\` | $(field ours_ms) ms | $(field floor_ms) ms | $ratio: $(verdict "$ratio" 1.3) |"
  done <<<"$out"
  line=$(grep '^memory' <<<"$out")
  echo
  echo "Memory: after \`allAssets\` and \`allSignals\` the results ($(field records) records, $(field signals) signals) hold"
  echo "$(field held_per_photo) bytes of heap per photo against $(field raw_per_photo) bytes of raw fields (texts by length,"
  echo "numbers by width, 4 bytes per print float): $(field ratio) times (target at most 1.5): $(verdict "$(field ratio)" 1.5)."
} >"$results"
cat "$results"
