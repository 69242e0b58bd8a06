#!/usr/bin/env bash
# Photo index benchmark: builds kelvo-photos and the floor (Release),
# generates a folder photo library of about 50,000 assets, and times
# `kelvo-photos index` (index, replace the stored assets, print JSON) against
# a bare loop that reads the same rows with sqlite3 and makes one lstat per
# resource. Writes the medians to bench/results/photos-index.md.
#
#   bash bench/run-photos-index.sh               # 35,700 scenes (~50,000 assets), 7 rounds
#   SCENES=5000 ROUNDS=3 bash bench/run-photos-index.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
scenes=${SCENES:-35700}
rounds=${ROUNDS:-7}
results=$repo/bench/results/photos-index.md

command -v /usr/bin/time >/dev/null || { echo "run-photos-index: /usr/bin/time is missing" >&2; exit 1; }
build_release kelvo-photos kelvo-photos-index-floor
tool=$build/Kelvo.app/Contents/MacOS/kelvo-photos
floor=$build/bench/photos/kelvo-photos-index-floor

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
lib=$work/Bench.photoslibrary
echo "== generating $scenes scenes in $lib"
gen_start=$(date +%s)
"$tool" generate "$lib" --seed 1 --scenes "$scenes" --megapixels 0.01 >/dev/null
gen_seconds=$(( $(date +%s) - gen_start ))
empty=$work/Empty.photoslibrary
"$tool" generate "$empty" --seed 1 --scenes 0 >/dev/null

tools=(
  "index|$tool index --library $lib"
  "floor|$floor $lib"
  "index-small|$tool index --library $empty"
)
declare -A times rss cpu
load_before=$(load_average)
for entry in "${tools[@]}"; do ${entry#*|} >/dev/null; done
for ((r = 1; r <= rounds; r++)); do
  for entry in "${tools[@]}"; do
    name=${entry%%|*}
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$work/rss" ${entry#*|} >"$work/out.$name"
    end=$(date +%s%N)
    times[$name]+="$(( (end - start) / 1000 )) "
    read -r kib user sys <"$work/rss"
    rss[$name]+="$kib "
    cpu[$name]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000000 }') "
  done
done
load_after=$(load_average)

assets=$(sed -n 's/.*assets=\([0-9]*\).*/\1/p' "$work/out.floor")
indexed=$(python3 -c "import json; print(len(json.load(open('$work/out.index'))['assets']))")
[ "$assets" = "$indexed" ] || { echo "run-photos-index: the floor read $assets assets, the index $indexed" >&2; exit 1; }
t_index=$(echo "${times[index]}" | median)
t_floor=$(echo "${times[floor]}" | median)
t_small=$(echo "${times[index-small]}" | median)
rss_index=$(echo "${rss[index]}" | median)
rss_small=$(echo "${rss[index-small]}" | median)
vs_floor=$(ratio "$t_index" "$t_floor")
net_vs_floor=$(ratio "$((t_index - t_small))" "$t_floor")
per_asset=$(ratio "$((rss_index * 1024))" "$assets")
growth_per_asset=$(ratio "$(((rss_index - rss_small) * 1024))" "$assets")
cpu_index=$(echo "${cpu[index]}" | median)
cpu_floor=$(echo "${cpu[floor]}" | median)
# Shared libraries the dynamic loader maps at the start of each program.
libs_index=$(ldd "$tool" | wc -l)
libs_media=$(ldd "$(dirname "$tool")/kelvo-photos-media" | wc -l)

{
  echo "# Photo index benchmark"
  echo
  echo "Command: \`bash bench/run-photos-index.sh\` (SCENES=$scenes ROUNDS=$rounds), $(date -u +%Y-%m-%d)."
  echo
  machine_lines library "$work"
  echo "Load average before / after the timed rounds: $load_before / $load_after."
  echo
  echo "Library: $assets indexed assets ($(find "$lib" -type f | wc -l) files; generated in ${gen_seconds} s)."
  echo
  echo "| run | median wall time | median CPU time (user + system) | median peak memory |"
  echo "|---|---|---|---|"
  echo "| \`kelvo-photos index\` (index, store, JSON out) | $(ms "$t_index") ms | $(ms "$cpu_index") ms | $rss_index KiB |"
  echo "| floor: sqlite3 rows + one lstat per resource | $(ms "$t_floor") ms | $(ms "$cpu_floor") ms | $(echo "${rss[floor]}" | median) KiB |"
  echo "| \`kelvo-photos index\` of an 11-asset library | $(ms "$t_small") ms | $(ms "$(echo "${cpu[index-small]}" | median)") ms | $rss_small KiB |"
  echo
  echo "Targets:"
  echo "- index ÷ floor: $vs_floor (target at most 2): $(verdict "$vs_floor" 2);" \
       "less the 11-asset run (the process start): $net_vs_floor"
  echo "- peak memory per asset: $per_asset bytes (target at most 1024): $(verdict "$per_asset" 1024);" \
       "above the small library's: $growth_per_asset bytes"
  echo "- CPU time index ÷ floor: $(ratio "$cpu_index" "$cpu_floor") (for reading beside the wall-time ratio on a loaded machine)"
  echo
  echo "Shared libraries loaded at start (ldd): kelvo-photos $libs_index; kelvo-photos-media (generate, import) $libs_media."
} >"$results"
cat "$results"
