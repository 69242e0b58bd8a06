#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the read-only
# `kelvo` tool from the app folder. With no arguments it maps your home folder;
# any arguments go to the tool (`bash scripts/run.sh cleanup --projects`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Build messages go to standard error, so the output can be piped.
cmake --build build/release -j "$(nproc)" --target kelvo >&2
[ $# -gt 0 ] || set -- map
exec build/release/Kelvo.app/Contents/MacOS/kelvo "$@"
