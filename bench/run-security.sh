#!/usr/bin/env bash
# Security checks benchmark: builds the benchmark program (Release) and times
#  - package provenance (the code-signature backend) of every file recorded by
#    the packages that own a /usr/bin executable, on the pool, warm page cache,
#    against `dpkg --verify` of those packages (target: at most 1.0 times;
#    `debsums -s` recorded), and once more on a warm inspector (cached);
#  - the /usr/bin executables alone in a fresh process against `md5sum -c` of
#    their recorded sums (target: at most 1.0 times);
#  - a whole security scan, live and on a generated root (200 login items, 300
#    extensions, 200 bundles, 200 TCC rows): under 3 s and 100 MB;
#  - a network snapshot beside 1,000 loopback connections against
#    `lsof -F pcfPnT` plus `ss -tinpH` (target: at most 1.2 times;
#    `lsof -nP -i` and `ss -tunap` recorded).
# Prints the figures and writes them to bench/results/security.md.
#
#   bash bench/run-security.sh            # 5 rounds
#   ROUNDS=9 bash bench/run-security.sh
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
rounds=${ROUNDS:-5}
admin=/var/lib/dpkg
results=$repo/bench/results/security.md

for tool in dpkg debsums md5sum lsof ss; do
  command -v "$tool" >/dev/null || { echo "run-security: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

build_release kelvo-security-bench
bench=$build/bench/security/kelvo-security-bench

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-security-bench.XXXXXX")
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The packages that own a /usr/bin executable (recorded as usr/bin/... or,
# on merged-/usr systems, bin/...), every file they record, and the
# executables alone with their sums.
mapfile -t sums_files < <(grep -l -E '^[0-9a-f]{32}  (usr/)?bin/' "$admin"/info/*.md5sums)
packages=()
for f in "${sums_files[@]}"; do
  name=$(basename "$f" .md5sums)
  packages+=("${name%%:*}")
done
cat "${sums_files[@]}" | sed -E 's#^[0-9a-f]{32}  #/#' >"$work/all-files"
grep -h -E '^[0-9a-f]{32}  (usr/)?bin/' "${sums_files[@]}" | sed -E 's#  #  /#' >"$work/bin-sums"
sed -E 's#^[0-9a-f]{32}  ##' "$work/bin-sums" >"$work/bin-files"
echo "== ${#packages[@]} packages, $(wc -l <"$work/all-files") recorded files, $(wc -l <"$work/bin-files") in /usr/bin"

echo "== warming the page cache"
xargs -d '\n' cat <"$work/all-files" >/dev/null 2>&1 || true

load_before=$(load_average)
echo "== provenance: $rounds rounds of each"
line=$("$bench" provenance "$admin" "$work/all-files" "$rounds"); pool_line=$line
pool_ms=$(field pool_ms); cached_ms=$(field cached_ms)
line=$("$bench" time "$rounds" dpkg --verify "${packages[@]}"); dpkg_ms=$(field ms)
# debsums asks dpkg-query about every file that differs, one process each, so
# it runs once, with a limit.
line=$("$bench" time 1 timeout 300 debsums -s "${packages[@]}"); debsums_ms=$(field ms)
[ "$(field status)" = 124 ] && debsums_ms="over 300000 (stopped)"
line=$("$bench" time "$rounds" "$bench" once "$admin" "$work/bin-files"); fresh_ms=$(field ms)
line=$("$bench" time "$rounds" md5sum -c --quiet "$work/bin-sums"); md5sum_ms=$(field ms)
pool_ratio=$(awk -v a="$pool_ms" -v b="$dpkg_ms" 'BEGIN { printf "%.2f", a / b }')
fresh_ratio=$(awk -v a="$fresh_ms" -v b="$md5sum_ms" 'BEGIN { printf "%.2f", a / b }')

echo "== whole scan"
"$bench" gen-root "$work/gen"
line=$("$bench" scan "$work/gen/home" "$work/gen/home/.config" "$work/gen/root" "$rounds"); gen_line=$line
gen_ms=$(field scan_ms); gen_mb=$(field peak_mb); gen_findings=$(field findings)
line=$("$bench" scan "$HOME" "${XDG_CONFIG_HOME:-$HOME/.config}" "" "$rounds")
live_ms=$(field scan_ms); live_mb=$(field peak_mb); live_findings=$(field findings)

echo "== network snapshot beside 1,000 loopback connections"
mkfifo "$work/hold-in"
"$bench" hold 1000 <"$work/hold-in" >"$work/hold-out" &
holder=$!
exec 3>"$work/hold-in"
for _ in $(seq 100); do grep -q ready "$work/hold-out" 2>/dev/null && break; sleep 0.1; done
line=$("$bench" snapshot "$rounds"); snap_ms=$(field snapshot_ms); snap_conns=$(field connections)
line=$("$bench" time "$rounds" lsof -nP -iTCP -iUDP -F pcfPnT); lsof_ms=$(field ms)
line=$("$bench" time "$rounds" ss -tinpH); ss_ms=$(field ms)
line=$("$bench" time "$rounds" lsof -nP -i); lsof_plain_ms=$(field ms)
line=$("$bench" time "$rounds" ss -tunap); ss_plain_ms=$(field ms)
exec 3>&-
wait "$holder" || true
holder=
snap_ratio=$(awk -v a="$snap_ms" -v b="$lsof_ms" -v c="$ss_ms" 'BEGIN { printf "%.2f", a / (b + c) }')
load_after=$(load_average)

line=$pool_line
{
  echo "# Security checks benchmark"
  echo
  echo "Command: \`bash bench/run-security.sh\` (ROUNDS=$rounds), $(date -u +%Y-%m-%d); medians of the rounds."
  echo
  machine_lines "files" "/usr/bin"
  echo "Load average before / after: $load_before / $load_after."
  echo
  echo "## Package provenance (code signatures)"
  echo
  echo "${#packages[@]} packages own a /usr/bin executable; they record $(field files) files ($(field apple) match,"
  echo "$(field broken) changed, $(field other) neither: missing, unreadable or not regular). Warm page cache; the"
  echo "inspector runs on the oneTBB pool ($(field threads) threads) and loads the package records anew each round."
  echo
  echo "| step | Kelvo | peer | Kelvo ÷ peer | target |"
  echo "|---|---|---|---|---|"
  echo "| every recorded file: \`CodeSignature::inspect\` on the pool vs \`dpkg --verify PKGS\` | $pool_ms ms | $dpkg_ms ms | $pool_ratio | at most 1.0: $(verdict "$pool_ratio" 1.0) |"
  echo "| the same, second pass on a warm inspector (cached by path, size, mtime) | $cached_ms ms | | | |"
  echo "| \`debsums -s PKGS\` (recorded, one run) | | $debsums_ms ms | | |"
  echo "| the $(wc -l <"$work/bin-files") /usr/bin executables, a fresh process vs \`md5sum -c\` of their sums | $fresh_ms ms | $md5sum_ms ms | $fresh_ratio | at most 1.0: $(verdict "$fresh_ratio" 1.0) |"
  echo
  echo "## Whole scan"
  echo
  echo "| root | time | peak memory | findings | target |"
  echo "|---|---|---|---|---|"
  echo "| generated (200 login items, 300 extensions, 200 bundles, 200 TCC rows) | $gen_ms ms | $gen_mb MB | $gen_findings | under 3 s and 100 MB: $(verdict "$gen_ms" 3000) / $(verdict "$gen_mb" 100) |"
  echo "| live (this machine, \$HOME) | $live_ms ms | $live_mb MB | $live_findings | under 3 s and 100 MB: $(verdict "$live_ms" 3000) / $(verdict "$live_mb" 100) |"
  echo
  echo "## Network snapshot beside 1,000 loopback connections"
  echo
  echo "| step | time |"
  echo "|---|---|"
  echo "| \`NetworkMonitor::snapshot\` ($snap_conns connections seen) | $snap_ms ms |"
  echo "| \`lsof -nP -iTCP -iUDP -F pcfPnT\` | $lsof_ms ms |"
  echo "| \`ss -tinpH\` | $ss_ms ms |"
  echo "| \`lsof -nP -i\` (recorded) | $lsof_plain_ms ms |"
  echo "| \`ss -tunap\` (recorded) | $ss_plain_ms ms |"
  echo
  echo "Snapshot ÷ (lsof + ss): $snap_ratio; target at most 1.2: $(verdict "$snap_ratio" 1.2)."
} >"$results"

cat "$results"
