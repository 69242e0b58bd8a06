#!/usr/bin/env bash
# Photos page benchmark: generated libraries of 1-megapixel photos (COUNT,
# about 10,000, and SMALL, about 1,000), each with a fresh data folder.
# The page shown to its first group row painted against the headless floor
# on a copy of the library with its own data folder (`kelvo-photos index`,
# `analyze --threads 4`, `report`); peak memory up to the report, per photo,
# between the two libraries; "Scan again" against `index` + `report`; then
# down, back and PREVIEWS previews: the thumbnail cache's cost and the memory
# growth; a card thumbnail against a bare OpenCV reduced decode and resize.
# Writes bench/results/photos-page.md.
#
#   bash bench/run-photos-page.sh                  # about 10,000 and 1,000 photos
#   COUNT=3000 SMALL=500 bash bench/run-photos-page.sh
#   KELVO_BENCH_WORK=/tmp/w ...                    # keeps (and reuses) the generated libraries
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
count=${COUNT:-10000}
small=${SMALL:-1000}
previews=${PREVIEWS:-100}
results=$repo/bench/results/photos-page.md

command -v /usr/bin/time >/dev/null || { echo "run-photos-page: /usr/bin/time is missing" >&2; exit 1; }
build_release kelvo-photos kelvo_photos_page_bench
tool=$build/Kelvo.app/Contents/MacOS/kelvo-photos
page=$build/bench/photos/kelvo_photos_page_bench

if [ -n "${KELVO_BENCH_WORK:-}" ]; then
  work=$KELVO_BENCH_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-page.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

# A generated scene holds about 1.46 photos.
library() {
  local n=$1 lib=$work/lib-$1.photoslibrary
  if [ ! -d "$lib/database" ]; then
    echo "== generating about $n photos in $lib" >&2
    "$tool" generate "$lib" --seed 1 --scenes $(( n * 100 / 146 )) --megapixels 1 >/dev/null
  fi
  echo "$lib"
}

# Runs the rest of the line with a fresh HOME and data folder; prints
# "milliseconds peak-KiB" and leaves its output in $work/out.
timed() {
  local home=$work/home-$RANDOM$RANDOM
  rm -rf "$home"
  mkdir -p "$home"
  local start end
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >"$work/out"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$work/rss")"
}

# The floor: index, analyze --threads 4 and report, one after the other on a
# copy with its own data folder.
floor() {
  local lib=$1 copy=$work/floor.photoslibrary home=$work/floor-home
  rm -rf "$copy" "$home"
  cp -a "$lib" "$copy"
  mkdir -p "$home"
  local total=0 indexMs=0 reportMs=0 peak=0
  for step in index "analyze --threads 4" report; do
    local start end
    start=$(date +%s%N)
    HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
      /usr/bin/time -f '%M' -o "$work/rss" "$tool" $step --library "$copy" >"$work/floor.out"
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    total=$(( total + ms ))
    [ "$step" = index ] && indexMs=$ms
    [ "$step" = report ] && reportMs=$ms
    peak=$(( $(cat "$work/rss") > peak ? $(cat "$work/rss") : peak ))
  done
  echo "$total $indexMs $reportMs $peak"
}

load_before=$(load_average)
declare -A rows floorLine
for n in "$small" "$count"; do
  lib=$(library "$n")
  echo "== floor on $n" >&2
  floorLine[$n]=$(floor "$lib")
  echo "== page on $n" >&2
  KELVO_PHOTOS_LIBRARY=$lib timed "$page" "$previews" >/dev/null
  rows[$n]=$(cat "$work/out")
  echo "   ${floorLine[$n]} | ${rows[$n]}" >&2
done
load_after=$(load_average)

line=${rows[$count]}
read -r floorMs indexMs reportMs floorPeakKib <<<"${floorLine[$count]}"
records=$(field records)
firstRow=$(field firstRowMs)
rescan=$(field rescanMs)
cache=$(field cacheMiB)
limit=$(field cacheLimitMiB)
growth=$(field browseGrowthMb)
card=$(field cardThumbMs)
bare=$(field bareThumbMs)
peakBig=$(field peakToReportMb)
line=${rows[$small]}
recordsSmall=$(field records)
peakSmall=$(field peakToReportMb)
perPhoto=$(awk -v a="$peakBig" -v b="$peakSmall" -v n="$records" -v m="$recordsSmall" \
  'BEGIN { printf "%.2f", (a - b) * 1024 / (n - m) }')
firstRatio=$(awk -v a="$firstRow" -v b="$floorMs" 'BEGIN { printf "%.2f", a / b }')
rescanFloor=$(( indexMs + reportMs ))
rescanRatio=$(awk -v a="$rescan" -v b="$rescanFloor" 'BEGIN { printf "%.2f", a / b }')
cardRatio=$(awk -v a="$card" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')
growthLimit=$(( limit + 64 ))

mkdir -p "$(dirname "$results")"
{
  echo "# Photos page"
  echo
  echo "Generated libraries of 1-megapixel photos, $records and $recordsSmall assets; each run on a fresh data folder."
  echo "Load average before: $load_before; after: $load_after."
  machine_lines "the libraries" "$work"
  echo
  echo "| figure | Kelvo | floor | ratio | target |"
  echo "|---|---|---|---|---|"
  echo "| page shown to the first group row painted ($records assets) | $firstRow ms | $floorMs ms (index + analyze --threads 4 + report) | $firstRatio | at most 1.15: $(verdict "$firstRatio" 1.15) |"
  echo "| peak memory up to the report, per photo ($recordsSmall against $records) | $perPhoto KB | | | at most 3 KB: $(verdict "$perPhoto" 3) |"
  echo "| Scan again to done | $rescan ms | $rescanFloor ms (index + report) | $rescanRatio | at most 1.5: $(verdict "$rescanRatio" 1.5) |"
  echo "| thumbnail cache after down, back and $previews previews | $cache MiB | | | within $limit MiB: $(verdict "$cache" "$limit") |"
  echo "| memory growth over down, back and the previews | $growth MB | | | at most $growthLimit: $(verdict "$growth" "$growthLimit") |"
  echo "| a card thumbnail | $card ms | $bare ms (OpenCV reduced decode + area resize) | $cardRatio | at most 1.2: $(verdict "$cardRatio" 1.2) |"
  echo
  echo "Peak memory up to the report: $peakSmall MB ($recordsSmall assets), $peakBig MB ($records assets); the floor's steps peaked at $(( floorPeakKib / 1024 )) MB."
  echo
  echo "Raw lines (floor: total, index, report milliseconds, peak KiB | the page's figures):"
  echo
  echo "    ${floorLine[$small]} | ${rows[$small]}"
  echo "    ${floorLine[$count]} | ${rows[$count]}"
} >"$results"
cat "$results"
