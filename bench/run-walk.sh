#!/usr/bin/env bash
# Storage walk benchmark: builds the benchmark programs (Release), generates a
# reproducible tree in a temporary folder, and times on the same warm tree the
# engine's walk against du, ncdu, gdu and a bare parallel getdents64 + fstatat
# floor; then the walk against the floor on each of SYSTEM_ROOTS, in turns.
# Prints the medians and ratios and writes them to bench/results/walk.md.
#
#   bash bench/run-walk.sh            # 200,000 entries, 9 rounds, /usr and /
#   ENTRIES=500000 ROUNDS=5 SYSTEM_ROOTS=/usr bash bench/run-walk.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
entries=${ENTRIES:-200000}
rounds=${ROUNDS:-9}
seed=${SEED:-1}
system_roots=${SYSTEM_ROOTS:-/usr /}
results=$repo/bench/results/walk.md

for tool in du ncdu gdu /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run-walk: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

build_release kelvo-walk-gen kelvo-walk-bench kelvo-walk-floor kelvo
bin=$build/bench/walk
kelvo=$build/Kelvo.app/Contents/MacOS/kelvo

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-walk-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/tree
echo "== generating $entries entries (seed $seed) in $root"
"$bin/kelvo-walk-gen" "$root" "$entries" "$seed" >/dev/null

folders=$(find "$root" -mindepth 1 -type d | wc -l)
files=$(find "$root" -type f | wc -l)
symlinks=$(find "$root" -type l | wc -l)
linked=$(find "$root" -type f -links +1 | wc -l)

# name|command; every command runs in its own process, on the same tree.
tools=(
  "walk|$bin/kelvo-walk-bench $root"
  "floor|$bin/kelvo-walk-floor $root"
  "map|$kelvo map --json $root"
  "large|$kelvo large $root"
  "du|du -s -B1 $root"
  "ncdu|ncdu -0 -o /dev/null $root"
  "gdu|gdu -n $root"
)

declare -A times rss faults cpu
# Runs the command `$2...` as `$1`, adding its wall time (µs), peak memory
# (KiB), minor page faults and processor time (user and system, ms) to the
# tables; its output goes to $work/out.<name> (slashes and spaces as "_").
timed_run() {
  local name=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M %R %U %S' -o "$work/usage" "$@" >"$work/out.${name//[\/ ]/_}" 2>/dev/null
  end=$(date +%s%N)
  times[$name]+="$(( (end - start) / 1000 )) "
  read -r kib minor user system <"$work/usage"
  rss[$name]+="$kib "
  faults[$name]+="$minor "
  cpu[$name]+="$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", (u + s) * 1000 }') "
}

load_before=$(load_average)
echo "== warming the tree, then $rounds rounds (load average now: $load_before)"
for entry in "${tools[@]}"; do ${entry#*|} >/dev/null 2>&1; done
for ((r = 1; r <= rounds; r++)); do
  for entry in "${tools[@]}"; do
    timed_run "${entry%%|*}" ${entry#*|}
  done
done
load_after=$(load_average)

# The system folders: the walk and the floor in turns, the ratio taken
# within each round.
load_systems=$(load_average)
for folder in $system_roots; do
  echo "== $folder: warming, then $rounds rounds of the walk and the floor"
  "$bin/kelvo-walk-bench" "$folder" >/dev/null 2>&1 || true
  "$bin/kelvo-walk-floor" "$folder" >/dev/null 2>&1 || true
  for ((r = 1; r <= rounds; r++)); do
    timed_run "walk $folder" "$bin/kelvo-walk-bench" "$folder"
    timed_run "floor $folder" "$bin/kelvo-walk-floor" "$folder"
  done
done
load_systems_after=$(load_average)

# The median of the rounds' own ratios of the lists of figures $1 and $2.
round_ratio() { paste -d' ' <(echo "$1" | tr ' ' '\n' | grep -v '^$') <(echo "$2" | tr ' ' '\n' | grep -v '^$') |
  awk '{ printf "%.4f ", $1 / $2 }' | median_decimal | xargs printf '%.2f'; }

declare -A med
for entry in "${tools[@]}"; do
  name=${entry%%|*}
  med[$name]=$(echo "${times[$name]}" | median)
done

# Totals: the walk counts no allocation for the folders below the root, so du's
# figure less those folders' own blocks is what the walk must report.
du_total=$(du -s -B1 "$root" | cut -f1)
subfolder_blocks=$(find "$root" -mindepth 1 -type d -printf '%b\n' | awk '{ s += $1 } END { print s * 512 }')
expected=$((du_total - subfolder_blocks))
walk_line=$(cat "$work/out.walk")
walk_total=$(sed -n 's/.*bytes=\([0-9]*\) .*/\1/p' <<<"$walk_line")
growth=$(sed -n 's/.*peak_growth_bytes=\([0-9]*\).*/\1/p' <<<"$walk_line")
walk_rss_kb=$(echo "${rss[walk]}" | median)
total_ok=$([ "$walk_total" = "$expected" ] && echo "equal" || echo "DIFFERENT")

walk_vs_du=$(ratio "${med[walk]}" "${med[du]}")
walk_vs_floor=$(round_ratio "${times[walk]}" "${times[floor]}")
map_vs_du=$(ratio "${med[map]}" "${med[du]}")
large_vs_du=$(ratio "${med[large]}" "${med[du]}")
growth_per_entry=$(ratio "$growth" "$entries")
rss_per_entry=$(ratio "$((walk_rss_kb * 1024))" "$entries")

{
  echo "# Storage walk benchmark"
  echo
  echo "Command: \`bash bench/run-walk.sh\` (ENTRIES=$entries ROUNDS=$rounds SEED=$seed), $(date -u +%Y-%m-%d)."
  echo
  machine_lines tree "$work"
  echo "Load average before / after the timed rounds: $load_before / $load_after."
  echo
  echo "Tree: $entries entries: $folders folders, $files files ($linked with more than one link), $symlinks symbolic links."
  echo
  echo "| tool | median wall time | median processor time | median peak memory | median minor page faults | walk's time ÷ tool's |"
  echo "|---|---|---|---|---|---|"
  for entry in "${tools[@]}"; do
    name=${entry%%|*}
    cmd=${entry#*|}
    cmd=${cmd//$root/TREE}
    cmd=${cmd//$bin\//}
    cmd=${cmd//$kelvo/kelvo}
    echo "| \`$cmd\` | $(ms "${med[$name]}") ms | $(echo "${cpu[$name]}" | median) ms | $(echo "${rss[$name]}" | median) KiB |" \
      "$(echo "${faults[$name]}" | median) | $(ratio "${med[walk]}" "${med[$name]}") |"
  done
  echo
  echo "Targets:"
  echo "- walk ÷ du: $walk_vs_du (target at most 0.30): $(verdict "$walk_vs_du" 0.30)"
  echo "- walk ÷ floor: $walk_vs_floor (target at most 1.1): $(verdict "$walk_vs_floor" 1.1)"
  echo "- \`kelvo map --json\` ÷ du: $map_vs_du, \`kelvo large\` ÷ du: $large_vs_du (target at most 0.30): $(verdict "$map_vs_du" 0.30), $(verdict "$large_vs_du" 0.30)"
  echo "- peak memory: the walk grows the process's peak resident memory by $growth bytes, $growth_per_entry bytes per entry;"
  echo "  the whole process (pool threads and libraries included) peaks at $rss_per_entry bytes per entry (target at most 300): $(verdict "$rss_per_entry" 300)"
  echo "- root total: the walk reports $walk_total bytes. \`du -s -B1\` reports $du_total; the folders below the root"
  echo "  hold $subfolder_blocks bytes of their own blocks (\`find TREE -mindepth 1 -type d -printf '%b'\`, times 512),"
  echo "  which the walk does not count (a folder found by a listing adds no allocation of its own; the root's own"
  echo "  blocks are counted). du less those: $expected bytes, $total_ok."
  echo
  echo "## System folders"
  echo
  echo "The walk (\`kelvo-walk-bench FOLDER\`, one volume) and the floor (\`kelvo-walk-floor FOLDER\`, which also"
  echo "stays on the folder's volume) in turns, $rounds rounds; ratios within a round, then their median."
  echo "Load average before / after: $load_systems / $load_systems_after."
  echo
  echo "| folder | walk | floor | walk ÷ floor (target at most 1.1) | processor time, walk / floor | ÷ | peak memory, walk / floor | minor page faults, walk / floor |"
  echo "|---|---|---|---|---|---|---|---|"
  for folder in $system_roots; do
    r=$(round_ratio "${times[walk $folder]}" "${times[floor $folder]}")
    echo "| $folder | $(ms "$(echo "${times[walk $folder]}" | median)") ms | $(ms "$(echo "${times[floor $folder]}" | median)") ms |" \
      "$r ($(verdict "$r" 1.1)) |" \
      "$(echo "${cpu[walk $folder]}" | median) / $(echo "${cpu[floor $folder]}" | median) ms | $(round_ratio "${cpu[walk $folder]}" "${cpu[floor $folder]}") |" \
      "$(echo "${rss[walk $folder]}" | median) / $(echo "${rss[floor $folder]}" | median) KiB |" \
      "$(echo "${faults[walk $folder]}" | median) / $(echo "${faults[floor $folder]}" | median) |"
  done
} >"$results"

cat "$results"
