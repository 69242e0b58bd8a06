#!/usr/bin/env bash
# The long form of the crash test: executions and put-backs of 400 items
# killed at random points for ROUNDS rounds (200 by default; CI runs 4), with
# every moved item checked in the history after each restart and everything
# put back at the end of each round. Writes bench/results/crash.md.
#
#   ROUNDS=1000 bash bench/run-crash.sh
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
rounds=${ROUNDS:-200}
. "$repo/bench/lib.sh"
build_release kelvo_engine_tests kelvo_crash_child
echo "== $rounds rounds"
start=$(date +%s)
status=0
log=$(KELVO_CRASH_ROUNDS=$rounds "$build/engine/kelvo_engine_tests" --gtest_filter='CrashRecovery.*' 2>&1) || status=$?
seconds=$(( $(date +%s) - start ))
failures=$(grep -c 'Failure' <<<"$log" || true)
{
  echo "# Crash recovery, long form"
  echo
  echo "Command: \`ROUNDS=$rounds bash bench/run-crash.sh\`, $(date -u +%Y-%m-%d)."
  machine_lines "the scratch folder" "${TMPDIR:-/tmp}"
  echo
  echo "Each round moves 400 files to the Trash in one plan and kills the run at a"
  echo "random point (0-60 ms), restarts the engine and checks that every item is"
  echo "in its place or listed in the history with its Trash item and record; then"
  echo "kills a put-back of the history the same way, checks again, and puts"
  echo "everything back."
  echo
  echo "| rounds | seconds | failed checks | result |"
  echo "|---|---|---|---|"
  echo "| $rounds | $seconds | $failures | $([ "$status" -eq 0 ] && echo passed || echo FAILED) |"
} >"$repo/bench/results/crash.md"
cat "$repo/bench/results/crash.md"
exit "$status"
