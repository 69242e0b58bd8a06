#!/usr/bin/env bash
# Security check page: on the generated root of kelvo-security-bench gen-root
# (about 900 findings), "Check again" to the painted list against the scanner
# alone on the same environment (target: at most 1.1 times), the longest
# main-thread stall during the checks (target: under 50 ms), peak memory over
# the idle app (target: at most 50 MiB), and the "Everything" list's first
# paint and mode switch (target: within one 60 Hz frame, at most twice a plain
# QListView of the same texts). Prints the figures.
#
#   bash bench/run-security-page.sh            # 5 rounds
#   ROUNDS=9 bash bench/run-security-page.sh
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVO_BENCH_BUILD:-$repo/build-bench-release}
. "$repo/bench/lib.sh"
build_release kelvo-security-bench kelvo_security_page_bench
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-security-page.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/security/kelvo-security-bench" gen-root "$work/generated" >/dev/null
echo "load average before: $(load_average)"
XDG_DATA_HOME=$work/data LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen \
  "$build/bench/security_page/kelvo_security_page_bench" "$work/generated/home" "$work/generated/home/.config" \
  "$work/generated/root" "${ROUNDS:-5}" 2>/dev/null
echo "load average after: $(load_average)"
