#!/usr/bin/env bash
# MCP server benchmark: the request parser's and JSON's throughput (Google
# Benchmark), the loopback server under wrk against nginx (one worker) and
# Python's http.server, the server's peak memory, 1,000 pings through
# kelvo-mcp against a curl loop, then the two fuzzers. Everything runs on
# loopback. Writes bench/results/mcp.md.
#
#   bash bench/run-mcp.sh                       # 10 s per wrk run, 180 s per fuzzer
#   SECONDS_PER_RUN=5 FUZZ_SECONDS=0 bash bench/run-mcp.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
seconds=${SECONDS_PER_RUN:-10}
fuzz_seconds=${FUZZ_SECONDS:-180}
results=$repo/bench/results/mcp.md

for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "run-mcp: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

build_release kelvo_mcp_parser_bench kelvo_mcp_drip_ping_bench kelvo-mcp kelvo-mcp-test-server
bridge=$build/Kelvo.app/Contents/MacOS/kelvo-mcp
server_bin=$build/KelvoMCP/kelvo-mcp-test-server

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-mcp-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$work/www"
echo '{"jsonrpc":"2.0","id":1,"result":{}}' >"$work/www/ping.json"

echo "== parser and JSON throughput"
"$build/bench/mcp/kelvo_mcp_parser_bench" --benchmark_format=csv 2>/dev/null >"$work/parser.csv"
# name,iterations,real_time,cpu_time,time_unit,bytes_per_second,...
mbps() { awk -F, -v name="\"$1\"" '$1 == name { printf "%.0f", $6 / 1e6 }' "$work/parser.csv"; }

echo "== a ping while 16 bodies drip in one byte at a time"
"$build/bench/mcp/kelvo_mcp_drip_ping_bench" --benchmark_format=csv 2>/dev/null >"$work/drip.csv"
drip_ms=$(awk -F, '$1 ~ /BM_PingWhileBodiesDrip/ { printf "%.1f", $3 }' "$work/drip.csv")

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

echo "== starting the test server, nginx (one worker) and python3 -m http.server"
"$server_bin" --any-port >"$work/port" &
pids+=($!)
server_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
token=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["token"])' "$XDG_DATA_HOME/Kelvo/mcp.json")

nginx_port=$(free_port)
start_nginx "$work" "$nginx_port"
python_port=$(free_port)
python3 -m http.server "$python_port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Requests per second and p99 in milliseconds of one wrk run: "rps p99".
run_wrk() {
  local connections=$1 url=$2
  shift 2
  local threads=$((connections < 4 ? connections : 4))
  METHOD=ping TOKEN=$token wrk -t "$threads" -c "$connections" -d "${seconds}s" --latency "$@" "$url" >"$work/wrk.out"
  awk '
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { v = $2; unit = v; gsub(/[0-9.]/, "", unit); gsub(/[a-z]/, "", v)
                  p99 = (unit == "us") ? v / 1000 : (unit == "s") ? v * 1000 : v }
    / Non-2xx or 3xx responses:/ { errors = $NF }
    END { printf "%.0f %.3f %s\n", rps, p99, errors + 0 }' "$work/wrk.out"
}

load_before=$(load_average)
declare -A rps p99
for connections in 1 8 64; do
  echo "== $connections connections, ${seconds} s each"
  read -r rps[kelvo$connections] p99[kelvo$connections] bad < <(run_wrk "$connections" "http://127.0.0.1:$port/mcp" -s "$repo/bench/mcp/rpc.lua")
  [ "$bad" = 0 ] || { echo "run-mcp: $bad pings were refused" >&2; exit 1; }
  read -r rps[nginx$connections] p99[nginx$connections] _ < <(run_wrk "$connections" "http://127.0.0.1:$nginx_port/ping.json")
  read -r rps[python$connections] p99[python$connections] _ < <(run_wrk "$connections" "http://127.0.0.1:$python_port/ping.json")
done
peak_kib=$(awk '/VmHWM/ { print $2 }' "/proc/$server_pid/status")
load_after=$(load_average)

echo "== 1,000 pings through kelvo-mcp and through a curl loop"
for i in $(seq 1000); do echo "{\"jsonrpc\":\"2.0\",\"id\":$i,\"method\":\"ping\"}"; done >"$work/pings"
start=$(date +%s%N)
"$bridge" <"$work/pings" >"$work/bridge.out"
bridge_ms=$((($(date +%s%N) - start) / 1000000))
answers=$(grep -c '"result":{}' "$work/bridge.out")
start=$(date +%s%N)
for i in $(seq 1000); do
  curl -s -o /dev/null -H "Authorization: Bearer $token" -H 'Content-Type: application/json' \
    --data '{"jsonrpc":"2.0","id":1,"method":"ping"}' "http://127.0.0.1:$port/mcp"
done
curl_ms=$((($(date +%s%N) - start) / 1000000))

fuzz_lines=""
if [ "$fuzz_seconds" != 0 ]; then
  fuzz_lines=$(FUZZ_SECONDS=$fuzz_seconds bash "$repo/bench/fuzz/run-fuzz.sh" | tail -n 2)
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
nginx_ratio=$(ratio "${rps[kelvo8]}" "${rps[nginx8]}")
python_ratio=$(ratio "${rps[kelvo8]}" "${rps[python8]}")
peak_mb=$(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }')

{
  echo "# MCP server benchmark"
  echo
  echo "Command: \`bash bench/run-mcp.sh\` (SECONDS_PER_RUN=$seconds FUZZ_SECONDS=$fuzz_seconds), $(date -u +%Y-%m-%d)."
  echo
  machine_lines "work folder" "$work"
  echo "Load average before / after the wrk runs: $load_before / $load_after."
  echo
  echo "## Request parser and JSON (one thread)"
  echo
  echo "| case | MB/s |"
  echo "|---|---|"
  echo "| 4 MiB body by Content-Length | $(mbps 'BM_ContentLengthBody/4194304') |"
  echo "| 1 MiB chunked in 1 KiB pieces | $(mbps 'BM_ChunkedBody1KiBPieces/1048576') |"
  echo "| 2 MiB chunked in 1 KiB pieces | $(mbps 'BM_ChunkedBody1KiBPieces/2097152') |"
  echo "| 4 MiB chunked in 1 KiB pieces | $(mbps 'BM_ChunkedBody1KiBPieces/4194304') |"
  echo "| one ping request (head and body) | $(mbps 'BM_PingRequest') |"
  echo "| JSON write, 2,000 items | $(mbps 'BM_JSONWrite') |"
  echo "| JSON parse, 2,000 items | $(mbps 'BM_JSONParse') |"
  echo
  echo "Equal MB/s for 1, 2 and 4 MiB of chunks means the chunked parse is linear in the body."
  echo
  echo "## Loopback HTTP: wrk, ${seconds} s per run"
  echo
  echo "The test server answers a JSON-RPC ping POSTed with its token; nginx (one worker) and"
  echo "\`python3 -m http.server\` serve a small JSON file to GET."
  echo
  echo "| connections | Kelvo requests/s | Kelvo p99 | nginx requests/s | nginx p99 | Python requests/s | Python p99 |"
  echo "|---|---|---|---|---|---|---|"
  for c in 1 8 64; do
    echo "| $c | ${rps[kelvo$c]} | ${p99[kelvo$c]} ms | ${rps[nginx$c]} | ${p99[nginx$c]} ms | ${rps[python$c]} | ${p99[python$c]} ms |"
  done
  echo
  echo "Targets at 8 connections:"
  echo "- Kelvo ÷ nginx: $nginx_ratio (target at least 0.3): $(at_least "$nginx_ratio" 0.3)"
  echo "- Kelvo ÷ Python: $python_ratio (target at least 5): $(at_least "$python_ratio" 5)"
  echo "- p99: ${p99[kelvo8]} ms (target at most 2): $(verdict "${p99[kelvo8]}" 2)"
  echo "- peak memory of the test server over all runs: $peak_mb MB (target at most 64): $(verdict "$peak_mb" 64)"
  echo "- a ping while 16 bodies drip in one byte at a time: $drip_ms ms (target at most 1000): $(verdict "$drip_ms" 1000)"
  echo
  echo "## 1,000 pings"
  echo
  echo "- through \`kelvo-mcp\` (one process, one line each): $bridge_ms ms, $answers answers"
  echo "- \`curl\` started 1,000 times: $curl_ms ms"
  if [ -n "$fuzz_lines" ]; then
    echo
    echo "## Fuzzing (libFuzzer, address and undefined sanitizers)"
    echo
    echo "$fuzz_lines"
  fi
} >"$results"

cat "$results"
