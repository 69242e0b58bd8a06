#!/usr/bin/env bash
# App benchmark: cold start to the first painted main window under Xvfb, from
# the moment the script starts the program (so the dynamic loader's work
# counts), the median of LAUNCHES launches, each on a fresh empty home,
# against a bare Qt Widgets window (the floor), without a session bus and with
# one of its own (so the keyring's service could be started), with the shared
# libraries each has mapped at its first paint; and the peak resident memory after the
# Overview's junk scan of bench/junk's fake home (about 100,000 entries),
# beside the bare window's. Writes bench/results/app.md.
#
#   bash bench/run-app.sh                 # 10 launches, about 115,000 entries
#   LAUNCHES=20 ENTRIES=200000 bash bench/run-app.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
launches=${LAUNCHES:-10}
entries=${ENTRIES:-115000}
results=$repo/bench/results/app.md

if [[ -z ${KELVO_BENCH_INNER:-} ]]; then
  build_release Kelvo kelvo-bare-window kelvo-junk-gen
  export KELVO_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

kelvo=$build/Kelvo.app/Contents/MacOS/Kelvo
bare=$build/bench/app/kelvo-bare-window
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-app-bench.XXXXXX")
bus_pid=
trap '[ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null; rm -rf "$work"' EXIT
command -v dbus-daemon >/dev/null || { echo "run-app: dbus-daemon is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
bus_pid=$(cat "$work/bus.pid")
bus=  # the session bus of the next runs; none when empty

# Runs a program on a home until its output has a line matching `pattern`;
# prints that line, then " launched at: <us> us, libraries: <count>": when
# the program was started (microseconds since 1970) and how many shared
# libraries it had mapped by then.
run_until() {
  local home=$1 pattern=$2
  shift 2
  local out=$work/out.$RANDOM
  local session=(env -u DBUS_SESSION_BUS_ADDRESS)
  [ -z "$bus" ] || session=(env DBUS_SESSION_BUS_ADDRESS="$bus")
  local launched=${EPOCHREALTIME/./}
  HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    KELVO_TRACE_STARTUP=1 "${session[@]}" "$@" >"$out" 2>/dev/null &
  local pid=$!
  for _ in $(seq 1200); do
    if grep -q "$pattern" "$out"; then break; fi
    sleep 0.05
  done
  local libraries
  libraries=$(grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$pid/maps" 2>/dev/null | sort -u | wc -l)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(grep "$pattern" "$out" || true) launched at: $launched us, libraries: $libraries"
}

# Milliseconds from the program's start to its first paint, from run_until's line.
first_paint_ms() {
  sed -n 's/.*painted at: \([0-9]*\) us.*launched at: \([0-9]*\) us.*/\1 \2/p' |
    awk '{ printf "%.1f\n", ($1 - $2) / 1000 }'
}
libraries() { sed -n 's/.*libraries: \([0-9]*\).*/\1/p'; }

load_before=$(load_average)
kelvo_times=() bare_times=() kelvo_bus_times=() bare_bus_times=()
for i in $(seq "$launches"); do
  home=$work/fresh-$i
  mkdir -p "$home"
  bus=
  line=$(run_until "$home" "first paint" "$kelvo")
  kelvo_times+=("$(first_paint_ms <<<"$line")")
  kelvo_libraries=$(libraries <<<"$line")
  line=$(run_until "$home" "first paint" "$bare")
  bare_times+=("$(first_paint_ms <<<"$line")")
  bare_libraries=$(libraries <<<"$line")
  bus=$bus_address
  line=$(run_until "$home" "first paint" "$kelvo")
  kelvo_bus_times+=("$(first_paint_ms <<<"$line")")
  kelvo_bus_libraries=$(libraries <<<"$line")
  bare_bus_times+=("$(run_until "$home" "first paint" "$bare" | first_paint_ms)")
done
bus=
kelvo_ms=$(printf '%s\n' "${kelvo_times[@]}" | median_decimal)
bare_ms=$(printf '%s\n' "${bare_times[@]}" | median_decimal)
ratio=$(awk -v k="$kelvo_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", k / b }')
kelvo_bus_ms=$(printf '%s\n' "${kelvo_bus_times[@]}" | median_decimal)
bare_bus_ms=$(printf '%s\n' "${bare_bus_times[@]}" | median_decimal)
bus_ratio=$(awk -v k="$kelvo_bus_ms" -v b="$bare_bus_ms" 'BEGIN { printf "%.2f", k / b }')

echo "== generating about $entries entries"
made=$("$build/bench/junk/kelvo-junk-gen" "$work/junk-home" "$entries" 1)
scan_line=$(run_until "$work/junk-home" "junk scan" "$kelvo")
kelvo_kib=$(sed -n 's/.*peak memory: \([0-9]*\) KiB.*/\1/p' <<<"$scan_line")
bare_kib=$(run_until "$work/fresh-1" "peak memory" "$bare" | sed -n 's/.*peak memory: \([0-9]*\) KiB.*/\1/p')
load_after=$(load_average)
kelvo_mib=$(awk -v k="$kelvo_kib" 'BEGIN { printf "%.1f", k / 1024 }')
bare_mib=$(awk -v k="$bare_kib" 'BEGIN { printf "%.1f", k / 1024 }')

{
  echo "# App benchmark"
  echo
  echo "Command: \`bash bench/run-app.sh\` (LAUNCHES=$launches ENTRIES=$entries), $(date -u +%Y-%m-%d)."
  echo
  machine_lines "homes" "$work"
  echo "Load average before / after: $load_before / $load_after. Display: Xvfb."
  echo
  echo "| measure | Kelvo | bare Qt Widgets window |"
  echo "|---|---|---|"
  echo "| cold start to first paint without a session bus, median of $launches | $kelvo_ms ms | $bare_ms ms |"
  echo "| the same with a session bus | $kelvo_bus_ms ms | $bare_bus_ms ms |"
  echo "| shared libraries mapped at the first paint, without / with a bus | $kelvo_libraries / $kelvo_bus_libraries | $bare_libraries |"
  echo "| peak resident memory | $kelvo_mib MiB (after the junk scan of $made entries) | $bare_mib MiB |"
  echo
  echo "Targets: first paint at most 500 ms: $(verdict "$kelvo_ms" 500), with a bus $(verdict "$kelvo_bus_ms" 500);"
  echo "at most 2 times the bare window: without a bus $ratio, $(verdict "$ratio" 2); with one $bus_ratio,"
  echo "$(verdict "$bus_ratio" 2); peak memory at most 150 MiB: $(verdict "$kelvo_mib" 150)."
  echo
  echo "Launch times (ms) without a bus, Kelvo: ${kelvo_times[*]}; bare: ${bare_times[*]}."
  echo "With a bus, Kelvo: ${kelvo_bus_times[*]}; bare: ${bare_bus_times[*]}."
} >"$results"
cat "$results"
