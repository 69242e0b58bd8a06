#!/usr/bin/env bash
# Installs the pinned MCP SDK into a build folder and runs the interoperability
# test: run_sdk_interop.sh SOURCE_DIR WORK_DIR KELVO_MCP KELVO_MCP_TEST_SERVER
set -euo pipefail
source_dir=$1 work_dir=$2
mkdir -p "$work_dir"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir/sdk_interop.test.mjs" "$work_dir/"
cd "$work_dir"
# npm keeps its cache in the build folder, never in the person's home.
export npm_config_cache="$work_dir/.npm-cache" npm_config_update_notifier=false
npm ci --no-audit --no-fund --loglevel=error >&2
KELVO_MCP=$3 KELVO_MCP_TEST_SERVER=$4 HOME="$work_dir" exec node --test sdk_interop.test.mjs
