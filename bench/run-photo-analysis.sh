#!/usr/bin/env bash
# Photo analysis benchmark: builds kelvo-photos and the bench program
# (Release); records the feature print's distances per class; times the
# report build on one camera's 100,000 photos; generates about 500 12-MP
# photos and times `kelvo-photos analyze --threads 8` (warm cache, one run)
# against the decode-only floor (the same reduced decode and resize on 8
# threads) and against Debian's findimagedupes fingerprinting the same files
# (8 shards at once), the three taking turns for ROUNDS rounds. Peak memory
# per photo compares two libraries of 1-MP photos from one generator, about
# 500 and 8,500 photos (MEMORY_SCENES), by the median peak over ROUNDS runs
# each: a span that wide lets 2 KB a photo (17 MB) stand out from the
# allocator's run-to-run spread of several MB. The pictures' size does not
# enter it: decodes in flight are bounded, and nothing of a picture is kept.
# Writes bench/results/photo-analysis.md.
#
#   bash bench/run-photo-analysis.sh
#   SCENES=60 MEGAPIXELS=3 MEMORY_SCENES="40 400" bash bench/run-photo-analysis.sh   # a quick look
#   LIBRARY=... MEMORY_LIBRARIES="SMALL LARGE" ROUNDS=2 bash bench/run-photo-analysis.sh   # libraries made before
#   KELVO_BENCH_PREBUILT=1 ...   # the programs already in $build, as they are
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
scenes=${SCENES:-360}
megapixels=${MEGAPIXELS:-12}
results=$repo/bench/results/photo-analysis.md

command -v /usr/bin/time >/dev/null || { echo "run-photo-analysis: /usr/bin/time is missing" >&2; exit 1; }
build_release kelvo-photos kelvo-photo-analysis-bench
tool=$build/Kelvo.app/Contents/MacOS/kelvo-photos
bench=$build/bench/photo-analysis/kelvo-photo-analysis-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photo-analysis-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config

echo "== print distances"
distances=$("$bench" distances 40)
echo "== report build, 100,000 photos of one camera"
line=$("$bench" build 100000)
build_seconds=$(field median_seconds)
build_groups=$(field groups)

# Analyses one library from a fresh store; "seconds rss images" of the run.
analyze_run() {
  local lib=$1
  rm -rf "$XDG_DATA_HOME/Kelvo"
  "$tool" index --library "$lib" >/dev/null
  /usr/bin/time -f %M -o "$work/rss" "$tool" analyze --library "$lib" --threads 8 >"$work/analyze.json"
  python3 -c "import json; d = json.load(open('$work/analyze.json')); print(d['seconds'], $(cat "$work/rss"), d['analyzed'])"
}

# findimagedupes over the same files, 8 shards at once; "seconds images".
peer_run() {
  rm -f "$work"/shard.*
  split -n r/8 "$work/photos.txt" "$work/shard."
  local start=$(date +%s%N)
  for shard in "$work"/shard.*; do
    tr '\n' '\0' <"$shard" | xargs -0 findimagedupes -n -f "$shard.db" >/dev/null 2>&1 &
  done
  wait
  awk -v ns="$(( $(date +%s%N) - start ))" -v n="$(wc -l <"$work/photos.txt")" 'BEGIN { printf "%.2f %d\n", ns / 1e9, n }'
}

# LIBRARY and MEMORY_LIBRARIES reuse libraries generated before (generating
# ~500 12-MP photos takes longer than measuring them).
lib=${LIBRARY:-$work/Bench.photoslibrary}
if [ -z "${LIBRARY:-}" ]; then
  echo "== generating $scenes scenes of $megapixels MP"
  "$tool" generate "$lib" --seed 3 --scenes "$scenes" --megapixels "$megapixels" >/dev/null
fi
find "$lib/originals" -type f -iname '*.jpg' | sort >"$work/photos.txt"
cat "$work/photos.txt" | xargs cat >/dev/null  # warm the cache

# The machine is shared: the floor, analyze and the peer take turns, ROUNDS
# times, each with the load average beside it; the ratios come per round.
rounds=${ROUNDS:-3}
has_peer=$(command -v findimagedupes >/dev/null && echo yes || echo no)
rows=()
for round in $(seq "$rounds"); do
  echo "== round $round"
  load_f=$(load_average 1)
  line=$("$bench" floor "$lib" 8)
  f_seconds=$(field seconds) f_images=$(field images)
  load_a=$(load_average 1)
  read -r a_seconds a_rss a_images < <(analyze_run "$lib")
  p_seconds=- p_images=0 load_p=-
  if [ "$has_peer" = yes ]; then
    load_p=$(load_average 1)
    read -r p_seconds p_images < <(peer_run)
  fi
  rows+=("$round $f_images $f_seconds $load_f $a_images $a_seconds $load_a $a_rss $p_images $p_seconds $load_p")
done

rate() { awk -v n="$1" -v s="$2" 'BEGIN { if (s == "-") print "-"; else printf "%.1f", n / s }'; }
table=$(for row in "${rows[@]}"; do
  read -r r fi fs lf ai as la ar pi ps lp <<<"$row"
  fr=$(rate "$fi" "$fs") ar8=$(rate "$ai" "$as") pr=$(rate "$pi" "$ps")
  echo "| $r | $fr ($fi in $fs s, load $lf) | $ar8 ($ai in $as s, load $la) | $pr ($pi in $ps s, load $lp) | $(ratio "$ar8" "$fr") | $(awk -v a="$ar8" -v p="$pr" 'BEGIN { if (p == "-") print "-"; else printf "%.1f", a / p }') |"
done)
vs_floor=$(awk -F'|' '{ print $6 }' <<<"$table" | median_decimal)
vs_peer=$(awk -F'|' '{ print $7 }' <<<"$table" | median_decimal)
a_rss=$(for row in "${rows[@]}"; do read -r _ _ _ _ _ _ _ ar _ <<<"$row"; echo "$ar"; done | sort -n | tail -1)
a_images=$(read -r _ _ _ _ ai _ <<<"${rows[0]}"; echo "$ai")

echo "== peak memory per photo"
if [ -n "${MEMORY_LIBRARIES:-}" ]; then
  read -r mem_small mem_large <<<"$MEMORY_LIBRARIES"
else
  read -r small_scenes large_scenes <<<"${MEMORY_SCENES:-360 6000}"
  mem_small=$work/MemorySmall.photoslibrary mem_large=$work/MemoryLarge.photoslibrary
  "$tool" generate "$mem_small" --seed 7 --scenes "$small_scenes" --megapixels 1 >/dev/null
  "$tool" generate "$mem_large" --seed 7 --scenes "$large_scenes" --megapixels 1 >/dev/null
fi
# "median-rss images" over the rounds.
median_peak() {
  local runs=() images=0
  for _ in $(seq "$rounds"); do
    read -r _ rss images < <(analyze_run "$1")
    runs+=("$rss")
  done
  echo "$(printf '%s\n' "${runs[@]}" | median_decimal) $images"
}
read -r s_rss s_images < <(median_peak "$mem_small")
read -r l_rss l_images < <(median_peak "$mem_large")
growth=$(awk -v a="$l_rss" -v s="$s_rss" -v n="$l_images" -v m="$s_images" 'BEGIN { printf "%.0f", (a - s) * 1024 / (n - m) }')
{
  echo "# Photo analysis benchmark"
  echo
  echo "Command: \`bash bench/run-photo-analysis.sh\` (SCENES=$scenes MEGAPIXELS=$megapixels ROUNDS=$rounds), $(date -u +%Y-%m-%d)."
  echo
  machine_lines library "$work"
  echo
  echo "## Feature print distances (generated 1600 x 1200 scenes, analysed at 384)"
  echo
  echo "Thresholds: duplicates 0.08, similar 0.45."
  echo
  echo '```'
  echo "$distances"
  echo '```'
  echo
  echo "## Throughput, 8 threads, warm cache, photos per second, rounds interleaved"
  echo
  echo "| round | floor: reduced decode and resize only | \`kelvo-photos analyze --threads 8\` | findimagedupes -n -f DB, 8 shards | analyze ÷ floor | analyze ÷ peer |"
  echo "|---|---|---|---|---|---|"
  echo "$table"
  echo
  echo "Targets (medians over the rounds):"
  echo "- analyze ÷ floor: $vs_floor (target at least 0.7): $(at_least "$vs_floor" 0.7)"
  [ "$has_peer" = yes ] && echo "- analyze ÷ findimagedupes: $vs_peer (target at least 1): $(at_least "$vs_peer" 1)"
  echo "- peak memory growth per photo: $growth bytes (median peaks $l_rss KiB for $l_images photos of 1 MP, $s_rss KiB for $s_images; target at most 2048): $(verdict "$growth" 2048)"
  echo "- peak memory of the 12-MP run: $a_rss KiB for $a_images photos (largest over the rounds)"
  echo "- report build on 100,000 photos of one camera: $build_seconds s, $build_groups groups (target at most 1 s): $(verdict "$build_seconds" 1)"
} >"$results"
cat "$results"
