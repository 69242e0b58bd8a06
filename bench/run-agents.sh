#!/usr/bin/env bash
# Agent server benchmark: kelvo_status over HTTP on one keep-alive connection
# and through kelvo-mcp against "ping" (the floor, no GUI hop), memory after
# 10,000 calls, and a 10 ms GUI timer's lateness while map_folder walks the
# storage map's 100,000-entry tree. Then three tools against the command-line
# tools doing the same work, in turns: malware_scan of the malware
# benchmark's generated tree (FILES files) against `kelvo malware --json`, a
# second list_apps of 200 apps with 10 leftovers each against `du -s` of the
# leftovers, a second network_activity beside 300 loopback sockets against
# `ss -tanp`. Runs under Xvfb; writes bench/results/agents.md.
#
#   bash bench/run-agents.sh
#   FILES=20000 ROUNDS=3 bash bench/run-agents.sh
#   KELVO_BENCH_BUILD=$PWD/build/release KELVO_BENCH_PREBUILT=1 bash bench/run-agents.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
results=$repo/bench/results/agents.md

if [[ -z ${KELVO_BENCH_INNER:-} ]]; then
  build_release Kelvo kelvo-mcp kelvo kelvo_bundle_rules kelvo-malware-gen
  export KELVO_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

tree=$build/bench-storage-tree
python3 "$repo/bench/storage_map/make_tree.py" "$tree"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-agents-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
files=${FILES:-50000}
rounds=${ROUNDS:-5}
malware_tree=$work/malware-tree
"$build/bench/malware/kelvo-malware-gen" "$malware_tree" "$files" 1 >/dev/null
load_before=$(load_average)
json=$(python3 "$repo/bench/agents/agents_bench.py" "$build/Kelvo.app/Contents/MacOS/Kelvo" \
  "$build/Kelvo.app/Contents/MacOS/kelvo-mcp" "$tree" "$work/server")
load_after=$(load_average)
tools=$(python3 "$repo/bench/agents/tools_bench.py" "$build/Kelvo.app/Contents/MacOS/Kelvo" \
  "$build/Kelvo.app/Contents/MacOS/kelvo" "$malware_tree" "$work/tools" "$rounds")
load_tools=$(load_average)
field() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print(eval(sys.argv[2], {}, d))" "$json" "$1"; }
tool() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print(eval(sys.argv[2], {}, d))" "$tools" "$1"; }

{
  echo "# Agent server"
  echo
  echo "$(cpu_model), $(nproc) processors; load average $load_before before, $load_after after. One run."
  echo
  echo "| 1,000 sequential calls | p50 | p99 |"
  echo "|---|---|---|"
  echo "| \"ping\", HTTP keep-alive (the floor) | $(field "ping['p50_ms']") ms | $(field "ping['p99_ms']") ms |"
  echo "| kelvo_status, HTTP keep-alive (a) | $(field "http['p50_ms']") ms | $(field "http['p99_ms']") ms |"
  echo "| kelvo_status through kelvo-mcp (b) | $(field "bridge['p50_ms']") ms | $(field "bridge['p99_ms']") ms |"
  echo
  echo "(a) / floor: p50 $(field "round(http['p50_ms'] / ping['p50_ms'], 2)"), p99 $(field "round(http['p99_ms'] / ping['p99_ms'], 2)") (target at most 3)."
  echo "(b) / (a) at p50: $(field "round(bridge['p50_ms'] / http['p50_ms'], 2)") (target at most 2)."
  echo
  echo "Resident memory $(field "rss_before_kib") KiB before and $(field "rss_after_kib") KiB after 10,000 more kelvo_status calls: $(field "round((rss_after_kib - rss_before_kib) / 1024, 2)") MiB more (target at most 8)."
  echo
  echo "map_folder of the 100,000-entry tree: $(field "walk_seconds") s (the walk itself $(field "walk_engine_seconds") s), $(field "walk_files") files; the 10 ms GUI timer ran at most $(field "gui_max_late_ms") ms late over $(field "gui_seconds") one-second windows (target under 50)."
  echo
  echo "## Tools against the command-line tools"
  echo
  echo "Load average $load_after before, $load_tools after. Medians of $rounds rounds, each tool and its floor in turns;"
  echo "a tool's time is the HTTP call's wall time, a floor's the program's wall time."
  echo
  echo "| tool | tool | floor | ratio | target |"
  echo "|---|---|---|---|---|"
  echo "| malware_scan of $files generated files ($(tool "malware['files_scanned']") scanned, $(tool "malware['matches']") matches; same matches: $(tool "malware['same_matches']")) vs \`kelvo malware --json\` (same rules) | $(tool "malware['tool_ms']") ms | $(tool "malware['cli_ms']") ms | $(tool "malware['ratio']") (rounds $(tool "','.join(map(str, malware['ratios']))")) | at most 1.1: $(verdict "$(tool "malware['ratio']")" 1.1) |"
  echo "| second list_apps, $(tool "list_apps['apps']") apps with $(tool "list_apps['leftover_counts']") leftovers each (first call $(tool "list_apps['first_ms']") ms) vs \`du -s\` of the 2,000 leftovers | $(tool "list_apps['second_ms']") ms | $(tool "list_apps['du_ms']") ms | $(tool "list_apps['ratio']") | at most 1.5: $(verdict "$(tool "list_apps['ratio']")" 1.5) |"
  echo "| second network_activity, a process holding $(tool "network['sockets']") loopback sockets (its row: $(tool "network['most_connections_of_one_app']") connections) vs \`ss -tanp\` | $(tool "network['second_ms']") ms | $(tool "network['ss_ms']") ms | $(tool "network['ratio']") | within 200 ms: $(verdict "$(tool "network['second_ms']")" 200); at most 1.5: $(verdict "$(tool "network['ratio']")" 1.5) |"
} >"$results"
cat "$results"
