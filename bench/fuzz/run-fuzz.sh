#!/usr/bin/env bash
# Builds the two libFuzzer harnesses with clang (address and undefined
# sanitizers) and runs each for FUZZ_SECONDS (default 180). Ends with one
# summary line per harness; a crash fails the script and leaves its input in
# bench/fuzz/crashes/. `scripts/install-deps.sh --bench` installs clang.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
seconds=${FUZZ_SECONDS:-180}
command -v clang++ >/dev/null || { echo "run-fuzz: clang++ is missing (scripts/install-deps.sh --bench)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/crashes"
flags=(-std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I "$repo")
json_sources=("$repo/KelvoMCP/json.cpp" "$repo/KelvoMCP/json_parser.cpp" "$repo/KelvoMCP/json_writer.cpp")
http_sources=("$repo/KelvoMCP/http_parser.cpp" "$repo/KelvoMCP/http_request.cpp")

echo "== building the harnesses" >&2
clang++ "${flags[@]}" "$here/json_fuzz.cpp" "${json_sources[@]}" -o "$work/json_fuzz"
clang++ "${flags[@]}" "$here/http_parser_fuzz.cpp" "${http_sources[@]}" -o "$work/http_parser_fuzz"

# Seeds: a few valid inputs to start from.
mkdir -p "$work/json_seeds" "$work/http_seeds"
printf '%s' '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":{"text":"a/b"}}}' >"$work/json_seeds/call"
printf '%s' '[1,2.5,-0,1e300,"\u00e9\n",null,true,{"a":[]}]' >"$work/json_seeds/mixed"
printf 'POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}' >"$work/http_seeds/length"
printf 'POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n0\r\nT: 1\r\n\r\nGET / HTTP/1.0\r\n\r\n' >"$work/http_seeds/chunked"

declare -A label=([json]="JSON.parse, parse(write(x)) == x for finite x" [http_parser]="HTTPParser.parse, consumed never past the input")
summary=()
for harness in json http_parser; do
  seeds=$work/${harness%%_*}_seeds
  echo "== fuzzing $harness for $seconds s" >&2
  "$work/${harness}_fuzz" -max_total_time="$seconds" -max_len=65536 -artifact_prefix="$here/crashes/$harness-" \
    "$seeds" 2>"$work/$harness.log" || { tail -n 30 "$work/$harness.log" >&2; exit 1; }
  runs=$(grep -o 'Done [0-9]* runs' "$work/$harness.log" | awk '{ print $2 }')
  summary+=("- ${label[$harness]}: $runs inputs in $seconds s, 0 crashes")
done
rmdir "$here/crashes" 2>/dev/null || true
printf '%s\n' "${summary[@]}"
