#!/usr/bin/env bash
# Photo analysis benchmark: builds kelvo-photos and the bench program
# (Release); records the feature print's distances per class; times the
# report build on one camera's 100,000 photos; generates about 500 12-MP
# photos and times `kelvo-photos analyze --threads 8` (warm cache, one run)
# against the decode-only floor (the same reduced decode and resize on 8
# threads) and against Debian's findimagedupes fingerprinting the same files
# (8 shards at once). Peak memory per photo compares the large library with a
# small one. Writes bench/results/photo-analysis.md.
#
#   bash bench/run-photo-analysis.sh
#   SCENES=60 MEGAPIXELS=3 bash bench/run-photo-analysis.sh   # a quick look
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

echo "== generating $scenes scenes of $megapixels MP"
lib=$work/Bench.photoslibrary
small=$work/Small.photoslibrary
"$tool" generate "$lib" --seed 3 --scenes "$scenes" --megapixels "$megapixels" >/dev/null
"$tool" generate "$small" --seed 3 --scenes 20 --megapixels "$megapixels" >/dev/null
find "$lib/originals" -type f -iname '*.jpg' | sort >"$work/photos.txt"
cat "$work/photos.txt" | xargs cat >/dev/null  # warm the cache

echo "== analyze"
read -r a_seconds a_rss a_images < <(analyze_run "$lib")
read -r s_seconds s_rss s_images < <(analyze_run "$small")
echo "== floor"
line=$("$bench" floor "$lib" 8)
f_seconds=$(field seconds)
f_images=$(field images)

peer="not installed"
if command -v findimagedupes >/dev/null; then
  echo "== findimagedupes"
  split -n r/8 "$work/photos.txt" "$work/shard."
  start=$(date +%s%N)
  for shard in "$work"/shard.*; do
    tr '\n' '\0' <"$shard" | xargs -0 findimagedupes -n -f "$shard.db" >/dev/null 2>&1 &
  done
  wait
  p_seconds=$(awk -v ns="$(( $(date +%s%N) - start ))" 'BEGIN { printf "%.2f", ns / 1e9 }')
  p_images=$(wc -l <"$work/photos.txt")
  peer="$p_images photos in $p_seconds s"
fi

rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n / s }'; }
a_rate=$(rate "$a_images" "$a_seconds")
f_rate=$(rate "$f_images" "$f_seconds")
vs_floor=$(ratio "$a_rate" "$f_rate")
growth=$(awk -v a="$a_rss" -v s="$s_rss" -v n="$a_images" -v m="$s_images" 'BEGIN { printf "%.0f", (a - s) * 1024 / (n - m) }')
{
  echo "# Photo analysis benchmark"
  echo
  echo "Command: \`bash bench/run-photo-analysis.sh\` (SCENES=$scenes MEGAPIXELS=$megapixels), $(date -u +%Y-%m-%d)."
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
  echo "## Throughput, 8 threads, warm cache, one run"
  echo
  echo "| run | photos | seconds | photos per second |"
  echo "|---|---|---|---|"
  echo "| \`kelvo-photos analyze --threads 8\` | $a_images | $a_seconds | $a_rate |"
  echo "| floor: reduced decode and resize only | $f_images | $f_seconds | $f_rate |"
  if [ -n "${p_seconds:-}" ]; then
    echo "| findimagedupes -n -f DB, 8 shards | $p_images | $p_seconds | $(rate "$p_images" "$p_seconds") |"
  fi
  echo
  echo "Targets:"
  echo "- analyze ÷ floor: $vs_floor (target at least 0.7): $(awk -v v="$vs_floor" 'BEGIN { print (v >= 0.7) ? "met" : "NOT met" }')"
  if [ -n "${p_seconds:-}" ]; then
    echo "- analyze against findimagedupes ($peer): $(awk -v a="$a_rate" -v p="$(rate "$p_images" "$p_seconds")" 'BEGIN { print (a >= p) ? "met" : "NOT met" }')"
  fi
  echo "- peak memory growth per photo: $growth bytes ($a_rss KiB for $a_images photos, $s_rss KiB for $s_images; target at most 2048): $(verdict "$growth" 2048)"
  echo "- report build on 100,000 photos of one camera: $build_seconds s, $build_groups groups (target at most 1 s): $(verdict "$build_seconds" 1)"
} >"$results"
cat "$results"
