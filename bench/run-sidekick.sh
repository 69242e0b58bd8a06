#!/usr/bin/env bash
# The assistant's benchmarks: the thread file of 200 chats and 10,000
# messages, loaded against a bare parse of the same bytes by KelvoMCP's JSON
# parser (the floor), saved, and the memory the loaded chats hold; and a
# fake agent streaming 5,000 events. Writes bench/results/sidekick.md.
#
#   bash bench/run-sidekick.sh
#   KELVO_BENCH_BUILD=$PWD/build/release KELVO_BENCH_PREBUILT=1 bash bench/run-sidekick.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
results=$repo/bench/results/sidekick.md

build_release kelvo_thread_file_bench kelvo_agent_stream_bench
load_before=$(load_average)
line=$("$build/bench/sidekick/kelvo_thread_file_bench")
stream=$(QT_QPA_PLATFORM=offscreen "$build/bench/sidekick/kelvo_agent_stream_bench")
load_after=$(load_average)
file_mb=$(field file_mb)
held_ratio=$(ratio "$(field held_mb)" "$file_mb")
peak_ratio=$(ratio "$(field peak_growth_mb)" "$file_mb")

{
  echo "# The assistant"
  echo
  echo "Command: \`bash bench/run-sidekick.sh\`, $(date -u +%Y-%m-%d)."
  echo
  machine_lines "temporary folder" "${TMPDIR:-/tmp}"
  echo "Load average before / after: $load_before / $load_after."
  echo
  echo "Thread file: $(field chats) chats, $(field messages) messages, $file_mb MB; medians of 15 rounds."
  echo
  echo "| figure | measured | floor | ratio | target |"
  echo "|---|---|---|---|---|"
  echo "| load (read and decode into chats) vs a bare parse of the bytes by KelvoMCP's parser | $(field load_ms) ms | $(field parse_ms) ms | $(field load_ratio) | within 150 ms: $(verdict "$(field load_ms)" 150); at most 2: $(verdict "$(field load_ratio)" 2) |"
  echo "| save (encode, write through the temporary file) | $(field save_ms) ms | | | within 100 ms: $(verdict "$(field save_ms)" 100) |"
  echo "| heap the loaded chats hold, against the file (a fresh process) | $(field held_mb) MB | $file_mb MB | $held_ratio | at most 3: $(verdict "$held_ratio" 3) |"
  echo "| peak resident growth while loading, against the file | $(field peak_growth_mb) MB | $file_mb MB | $peak_ratio | |"
  echo
  echo "Agent stream (\`kelvo_agent_stream_bench\`):"
  echo
  echo '```'
  echo "$stream"
  echo '```'
} >"$results"
cat "$results"
