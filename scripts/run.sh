#!/usr/bin/env bash
# Installs what is missing, builds, and runs Kelvo. With no arguments it opens
# the app when a display is there (DISPLAY or WAYLAND_DISPLAY), and otherwise
# maps your home folder with the read-only `kelvo` tool; any arguments go to
# the tool (`bash scripts/run.sh cleanup --projects`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Build messages go to standard error, so the output can be piped.
  cmake --build build/release -j "$(nproc)" --target Kelvo kelvo >&2
  exec build/release/Kelvo.app/Contents/MacOS/Kelvo
fi
cmake --build build/release -j "$(nproc)" --target kelvo >&2
[ $# -gt 0 ] || set -- map
exec build/release/Kelvo.app/Contents/MacOS/kelvo "$@"
