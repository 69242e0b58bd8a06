#!/usr/bin/env bash
# One network snapshot from the command line: `kelvo-security-report
# --network` (a fresh process: the sockets from /proc, the traffic from ss,
# each program judged by package provenance) beside a process holding about
# 300 loopback sockets, against `ss -tanp`, the three timed in turns in every
# round: warm (the package verdicts kept by the previous run; target at most
# 1.5 times ss) and cold (no verdicts kept: the programs seen are judged from
# the package records; target at most 3 times ss). Writes
# bench/results/network-report.md.
#
#   bash bench/run-network-report.sh           # 9 rounds, 150 connections
#   ROUNDS=15 CONNECTIONS=150 bash bench/run-network-report.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
rounds=${ROUNDS:-9}
connections=${CONNECTIONS:-150}
results=$repo/bench/results/network-report.md

command -v ss >/dev/null || { echo "run-network-report: ss is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

build_release kelvo-security-report kelvo-security-bench
report=$build/Kelvo.app/Contents/MacOS/kelvo-security-report

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-network-report.XXXXXX")
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/hold-in"
"$build/bench/security/kelvo-security-bench" hold "$connections" <"$work/hold-in" >"$work/hold-out" &
holder=$!
exec 3>"$work/hold-in"
for _ in $(seq 100); do grep -q ready "$work/hold-out" 2>/dev/null && break; sleep 0.1; done

# Wall time of a command in microseconds, its output in $work/out.
timed() {
  local start
  start=$(date +%s%N)
  "$@" >"$work/out" 2>/dev/null
  echo $((($(date +%s%N) - start) / 1000))
}

export XDG_CACHE_HOME=$work/cache
kept=$XDG_CACHE_HOME/Kelvo/package-verdicts
"$report" --network >/dev/null  # the package records and the programs in the page cache
cold=() warm=() ss_times=()
load_before=$(load_average)
for ((round = 0; round < rounds; round++)); do
  rm -f "$kept"
  cold+=("$(timed "$report" --network)")
  cp "$work/out" "$work/cold.json"
  warm+=("$(timed "$report" --network)")
  cp "$work/out" "$work/warm.json"
  ss_times+=("$(timed ss -tanp)")
done
load_after=$(load_average)
sockets=$(ss -tanH | wc -l)
exec 3>&-
wait "$holder" || true
holder=

# The verdicts a warm run reads back are the ones a cold run gives, for every
# program both runs saw (other programs come and go between the two).
same=$(python3 -c 'import json, sys
def signatures(path):
    return {app.get("executable"): app.get("signature") for app in json.load(open(path))}
cold, warm = signatures(sys.argv[1]), signatures(sys.argv[2])
both = cold.keys() & warm.keys()
print("yes" if both and all(cold[k] == warm[k] for k in both) else "no", len(both))' "$work/cold.json" "$work/warm.json")

cold_us=$(echo "${cold[*]}" | median); warm_us=$(echo "${warm[*]}" | median); ss_us=$(echo "${ss_times[*]}" | median)
warm_ratio=$(ratio "$warm_us" "$ss_us"); cold_ratio=$(ratio "$cold_us" "$ss_us")
{
  echo "# Network snapshot from the command line"
  echo
  echo "Command: \`bash bench/run-network-report.sh\` (ROUNDS=$rounds CONNECTIONS=$connections), $(date -u +%Y-%m-%d);"
  echo "medians of the rounds, the three timed in turns in each round."
  echo
  machine_lines "cache" "$work"
  echo "Load average before / after: $load_before / $load_after. Run as $(id -un)."
  echo
  echo "Beside a process holding $connections loopback TCP connections: $sockets TCP sockets on the machine."
  echo
  echo "| step | time | ÷ ss -tanp | target |"
  echo "|---|---|---|---|"
  echo "| \`ss -tanp\` | $(ms "$ss_us") ms | 1.00 | |"
  echo "| \`kelvo-security-report --network\`, warm (the package verdicts kept by the run before) | $(ms "$warm_us") ms | $warm_ratio | at most 1.5: $(verdict "$warm_ratio" 1.5) |"
  echo "| the same, cold (no verdicts kept) | $(ms "$cold_us") ms | $cold_ratio | at most 3: $(verdict "$cold_ratio" 3) |"
  echo
  echo "The signatures of the last warm run equal the last cold run's for the programs both saw (yes/no, programs): $same."
} >"$results"
cat "$results"
