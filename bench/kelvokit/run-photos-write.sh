#!/usr/bin/env bash
# Photo library writes before and after a change, in the same run: times
# `kelvo-photos delete` of 1,000 photos (then recovers them, untimed) and
# `kelvo-photos index`, alternating the two builds round by round, and
# prints the medians (ms) and after ÷ before.
#
#   bash bench/kelvokit/run-photos-write.sh BEFORE_KELVO_PHOTOS AFTER_KELVO_PHOTOS [ROUNDS]
#
# Each build runs against its own libraries (BEFORE_LIBS / AFTER_LIBS: the
# folder of its libKelvoKit.so, when the two are not in their own app folders).
set -euo pipefail

before=$1
after=$2
rounds=${3:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-write.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export KELVO_PHOTOS_PROMPT=allow
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

declare -A libs=([before]=${BEFORE_LIBS:-$(dirname "$before")/../Frameworks} [after]=${AFTER_LIBS:-$(dirname "$after")/../Frameworks})
declare -A tools=([before]=$before [after]=$after)
for build in before after; do
  lib=$work/$build.photoslibrary
  LD_LIBRARY_PATH=${libs[$build]} "${tools[$build]}" generate "$lib" --seed 1 --scenes 800 --megapixels 0.01 >/dev/null
  sqlite3 "$lib/database/Photos.sqlite" "SELECT id FROM assets WHERE media_type = 1 AND hidden = 0 LIMIT 1000" >"$work/$build.ids"
  [ "$(wc -l <"$work/$build.ids")" = 1000 ] || { echo "run-photos-write: fewer than 1,000 photos" >&2; exit 1; }
done

for round in $(seq 1 "$rounds"); do
  for build in before after; do
    lib=$work/$build.photoslibrary
    run() { LD_LIBRARY_PATH=${libs[$build]} "${tools[$build]}" "$@" --library "$lib" >/dev/null; }
    mapfile -t ids <"$work/$build.ids"
    start=$(now_ms); run index; echo $(( $(now_ms) - start )) >>"$work/$build.index"
    start=$(now_ms); run delete "${ids[@]}"; echo $(( $(now_ms) - start )) >>"$work/$build.delete"
    run recover "${ids[@]}"
  done
done

echo "| kelvo-photos, 1,000 of $(sqlite3 "$work/after.photoslibrary/database/Photos.sqlite" 'SELECT COUNT(*) FROM assets') assets, $rounds rounds | before | after | after ÷ before |"
echo "|---|---|---|---|"
for what in delete index; do
  b=$(median <"$work/before.$what")
  a=$(median <"$work/after.$what")
  echo "| \`$what\` | $b ms | $a ms | $(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}') |"
done
