#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds
# the engine, request understanding, the MCP library and the app's model again
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests
# under them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON \
  -DKELVO_BUILD_BENCHMARKS=OFF "-DKELVO_ONLY=test-support;platform;engine;engine-interface;KelvoDesignTokens;KelvoMacCore;KelvoSecurity;KelvoMacApp;KelvoKit;KelvoIntent;KelvoMCP" >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -L 'engine|intent|mcp' -j "$jobs"
# The app's model tests: coroutines that outlive their model, results applied
# on the main thread; the Sidekick settings tab's answers that outlive it.
ctest --test-dir build/sanitize --output-on-failure -R '^(kelvo_app_model_tests|kelvo_sidekick_platform_tests|kelvo_sidekick_tests|kelvo_sidekick_page_tests)$'
