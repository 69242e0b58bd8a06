#!/usr/bin/env bash
# Network activity page beside 1,000 loopback TCP connections (the holder of
# kelvo-security-bench): one warm-cache refresh of the shown page with the
# busiest app inspected (snapshot, signatures from the cache, publish, the
# rows' update, repaint) against the floor `ss -tinpH`, which gives the same
# sockets with their processes and traffic, timed in turns in the same run
# (target: at most 1.2 times; `lsof -nP -iTCP -iUDP -F pcfPnT`, `lsof -nP -i`
# and `ss -tunap` recorded); and the GUI thread's
# share (the main thread's processor time over that refresh up to the list's
# repaint, plus a fresh 60-connection inspector built and painted) within one
# 60 Hz frame and at most twice plain QListViews given the same texts at the
# same sizes (the page's rows, the inspector's 60 sockets). Prints the figures
# and writes them to
# bench/results/network-page.md.
#
#   bash bench/run-network-page.sh            # 5 rounds
#   ROUNDS=9 bash bench/run-network-page.sh
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
rounds=${ROUNDS:-5}
results=$repo/bench/results/network-page.md

for tool in lsof ss; do
  command -v "$tool" >/dev/null || { echo "run-network-page: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

build_release kelvo-security-bench kelvo_network_page_bench
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-network-page.XXXXXX")
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/hold-in"
"$build/bench/security/kelvo-security-bench" hold 1000 <"$work/hold-in" >"$work/hold-out" &
holder=$!
exec 3>"$work/hold-in"
for _ in $(seq 100); do grep -q ready "$work/hold-out" 2>/dev/null && break; sleep 0.1; done

load_before=$(load_average)
mkdir -p "$work/home"
line=$(HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen \
  "$build/bench/network_page/kelvo_network_page_bench" "$rounds" 2>/dev/null)
load_after=$(load_average)
exec 3>&-
wait "$holder" || true
holder=

ratio=$(field ratio); gui_ms=$(field gui_ms); gui_ratio=$(field gui_ratio)
frame=$(awk -v v="$gui_ms" 'BEGIN { print (v <= 16.7) ? "met" : "NOT met" }')
{
  echo "# Network activity page benchmark"
  echo
  echo "Command: \`bash bench/run-network-page.sh\` (ROUNDS=$rounds), $(date -u +%Y-%m-%d); medians of the rounds,"
  echo "the tools and the refresh timed in turns in each round."
  echo
  machine_lines "offscreen platform" "$work"
  echo "Load average before / after: $load_before / $load_after. Run as $(id -un)."
  echo
  echo "Beside the holder of 1,000 loopback TCP connections; entries in the snapshot: $(field apps); the busiest"
  echo "(inspected) holds $(field busiest_connections) sockets; rows on the page: $(field rows)."
  echo
  echo "| step | time | target |"
  echo "|---|---|---|"
  echo "| floor: \`ss -tinpH\` (the same sockets with their processes and traffic; the refresh reads them from /proc and the kernel's socket diagnostics) | $(field floor_ms) ms | |"
  echo "| \`lsof -nP -iTCP -iUDP -F pcfPnT\` (recorded; the page no longer runs it) | $(field lsof_ms) ms | |"
  echo "| one warm-cache refresh to the repainted page and inspector | $(field refresh_ms) ms | at most 1.2 times the floor: $ratio, $(verdict "$ratio" 1.2) |"
  echo "| \`lsof -nP -i\` (recorded) | $(field lsof_plain_ms) ms | |"
  echo "| \`ss -tunap\` (recorded) | $(field ss_plain_ms) ms | |"
  echo "| GUI thread: processor time over the refresh (publish, rows, repaint of the list) | $(field gui_cpu_ms) ms | |"
  echo "| GUI thread: the shown inspector repainted (recorded) | $(field inspector_repaint_ms) ms | |"
  echo "| GUI thread: a fresh 60-connection inspector built, laid out and painted | $(field inspector_ms) ms | |"
  echo "| GUI thread's share, the two added | $gui_ms ms | one 60 Hz frame (16.7 ms): $frame |"
  echo "| plain QListViews of the same texts at the same sizes (models, layout, paint) | $(field plain_list_ms) ms | |"
  echo "| GUI share ÷ plain list | $gui_ratio | at most 2: $(verdict "$gui_ratio" 2) |"
} >"$results"
cat "$results"
