#!/usr/bin/env bash
# Agent server over HTTP against nginx for the same bytes: "ping" and
# "tools/list" POSTed to the library's test server (kelvo-mcp-test-server),
# to the app's agent server (the app under Xvfb, agents allowed) and to the
# app's tool table served without the app (kelvo-agent-table-server, whose
# replies must be the app's bytes), each
# beside nginx (one worker) serving that very reply, fetched once from the
# server, as a file to GET. wrk at CONNECTIONS connections, ROUNDS rounds of
# SECONDS_PER_RUN seconds, the server and its nginx run one after the other
# within a round; requests per second and processor time per request (the
# serving process's user and system time over the run, divided by the
# requests wrk counted). Ratios within a round, medians of rounds. Writes
# bench/results/agent-http.md.
#
#   bash bench/run-agent-http.sh
#   ROUNDS=3 SECONDS_PER_RUN=2 bash bench/run-agent-http.sh
#   SERVERS="lib table" bash bench/run-agent-http.sh     # no app
#   KELVO_BENCH_BUILD=$PWD/build/release KELVO_BENCH_PREBUILT=1 bash bench/run-agent-http.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
results=$repo/bench/results/agent-http.md
rounds=${ROUNDS:-5}
seconds=${SECONDS_PER_RUN:-3}
connections=${CONNECTIONS:-8}
servers=${SERVERS:-lib app table}

if [[ -z ${KELVO_BENCH_INNER:-} ]]; then
  for tool in wrk nginx curl python3 xvfb-run; do
    command -v "$tool" >/dev/null || { echo "run-agent-http: $tool is missing (scripts/install-deps.sh --bench installs it)" >&2; exit 1; }
  done
  build_release $([[ $servers == *app* ]] && echo Kelvo) kelvo-mcp-test-server kelvo-agent-table-server
  export KELVO_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1400x900x24" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-agent-http.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/www" "$work/run"
chmod 700 "$work/run"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
json_field() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1" "$2"; }
wait_for() { for _ in $(seq 300); do [ -s "$1" ] && return 0; sleep 0.1; done; echo "run-agent-http: no $1" >&2; exit 1; }

# Each server in a home of its own, so each writes its own discovery file.
environment() {
  local home=$1
  mkdir -p "$home/.config/Kelvo" "$home/.local/share"
  echo "env HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$work/run"
}

echo "== starting the servers ($servers) and nginx (one worker)"
declare -A pid port token
declare -A binary=([lib]="$build/KelvoMCP/kelvo-mcp-test-server --any-port"
                   [table]="$build/bench/agents/kelvo-agent-table-server")
for server in lib table; do
  [[ $servers == *$server* ]] || continue
  $(environment "$work/$server") ${binary[$server]} >/dev/null &
  pids+=($!)
  pid[$server]=$!
done
if [[ $servers == *app* ]]; then
  app_env=$(environment "$work/app")
  printf '[General]\nKelvo.AgentsEnabled=true\n' >"$work/app/.config/Kelvo/Kelvo.conf"
  $app_env "$build/Kelvo.app/Contents/MacOS/Kelvo" >/dev/null 2>&1 &
  pids+=($!)
  pid[app]=$!
fi
for server in $servers; do
  wait_for "$work/$server/.local/share/Kelvo/mcp.json"
  port[$server]=$(json_field "$work/$server/.local/share/Kelvo/mcp.json" port)
  token[$server]=$(json_field "$work/$server/.local/share/Kelvo/mcp.json" token)
done
[[ $servers != *app* ]] || sleep 3  # the app's launch scan of its empty home

# The exact reply bytes of each case, for nginx to serve.
cases=()
for server in $servers; do cases+=("$server-ping" "$server-tools"); done
declare -A method=([ping]=ping [tools]=tools/list)
for case in "${cases[@]}"; do
  server=${case%%-*}
  curl -sf -H "Authorization: Bearer ${token[$server]}" -H 'Content-Type: application/json' \
    --data "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"${method[${case#*-}]}\"}" \
    "http://127.0.0.1:${port[$server]}/mcp" >"$work/www/$case.json"
done

if [[ $servers == *app* && $servers == *table* ]]; then
  for kind in ping tools; do
    cmp -s "$work/www/app-$kind.json" "$work/www/table-$kind.json" ||
      { echo "run-agent-http: the table server's $kind reply is not the app's" >&2; exit 1; }
  done
fi

nginx_port=$(free_port)
start_nginx "$work" "$nginx_port"
for _ in $(seq 50); do pgrep -P "${pids[-1]}" >/dev/null && break; sleep 0.1; done
pid[nginx]=$(pgrep -P "${pids[-1]}")  # the worker answers every request

# The process's user and system time so far, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# One wrk run against `pid`'s server: "requests/s microseconds-of-processor-per-request non-2xx".
measure() {
  local serving=$1 url=$2
  shift 2
  local before after
  before=$(cpu_ticks "$serving")
  wrk -t "$((connections < 4 ? connections : 4))" -c "$connections" -d "${seconds}s" "$@" "$url" >"$work/wrk.out"
  after=$(cpu_ticks "$serving")
  awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" '
    /Requests\/sec:/ { rps = $2 }
    / requests in / { requests = $1 }
    / Non-2xx or 3xx responses:/ { errors = $NF }
    END { printf "%.0f %.2f %d\n", rps, ticks / hz * 1e6 / requests, errors + 0 }' "$work/wrk.out"
}

declare -A rps cpu rps_ratio cpu_ratio
load_before=$(load_average)
for ((r = 1; r <= rounds; r++)); do
  echo "== round $r of $rounds"
  for case in "${cases[@]}"; do
    server=${case%%-*}
    read -r kelvo_rps kelvo_cpu bad < <(METHOD=${method[${case#*-}]} TOKEN=${token[$server]} \
      measure "${pid[$server]}" "http://127.0.0.1:${port[$server]}/mcp" -s "$repo/bench/mcp/rpc.lua")
    [ "$bad" = 0 ] || { echo "run-agent-http: $case: $bad requests were refused" >&2; exit 1; }
    read -r nginx_rps nginx_cpu _ < <(measure "${pid[nginx]}" "http://127.0.0.1:$nginx_port/$case.json")
    rps[$case]+="$kelvo_rps "
    rps[nginx-$case]+="$nginx_rps "
    cpu[$case]+="$kelvo_cpu "
    cpu[nginx-$case]+="$nginx_cpu "
    rps_ratio[$case]+="$(ratio "$kelvo_rps" "$nginx_rps") "
    cpu_ratio[$case]+="$(ratio "$kelvo_cpu" "$nginx_cpu") "
  done
done
load_after=$(load_average)

declare -A titles=([lib-ping]='library test server, "ping"' [lib-tools]='library test server, "tools/list"'
                   [app-ping]='app agent server, "ping"' [app-tools]='app agent server, "tools/list"'
                   [table-ping]='app tool table without the app, "ping"'
                   [table-tools]='app tool table without the app, "tools/list"')
{
  echo "# Agent server over HTTP against nginx"
  echo
  echo "Command: \`bash bench/run-agent-http.sh\` (ROUNDS=$rounds SECONDS_PER_RUN=$seconds CONNECTIONS=$connections SERVERS=\"$servers\"), $(date -u +%Y-%m-%d)."
  echo
  machine_lines "work folder" "$work"
  echo "Load average before / after the rounds: $load_before / $load_after."
  echo
  echo "wrk with $connections connections; each reply is also served by nginx (one worker) as a file of the same bytes."
  echo "Medians of $rounds rounds; a ratio is taken within a round (the server's run and nginx's one after the other)."
  echo "Processor time is the serving process's user and system time over the run, per request wrk counted."
  echo
  echo "| case | reply bytes | requests/s | nginx requests/s | ÷ nginx (target at least 1) | µs of processor per request | nginx's | ÷ nginx |"
  echo "|---|---|---|---|---|---|---|---|"
  for case in "${cases[@]}"; do
    r=$(echo "${rps_ratio[$case]}" | median_decimal)
    echo "| ${titles[$case]} | $(stat -c %s "$work/www/$case.json") | $(echo "${rps[$case]}" | median) |" \
      "$(echo "${rps[nginx-$case]}" | median) | $r ($(at_least "$r" 1); rounds ${rps_ratio[$case]% }) |" \
      "$(echo "${cpu[$case]}" | median_decimal) | $(echo "${cpu[nginx-$case]}" | median_decimal) |" \
      "$(echo "${cpu_ratio[$case]}" | median_decimal) |"
  done
} >"$results"
cat "$results"
