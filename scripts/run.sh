#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: one cleanup made,
# confirmed, moved to the Trash and put back, in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target kelvo-plan-demo
exec build/release/engine/kelvo-plan-demo "$@"
