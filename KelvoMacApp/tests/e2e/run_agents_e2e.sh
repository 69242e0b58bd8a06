#!/usr/bin/env bash
# The agents' end-to-end run: installs the pinned MCP SDK (as the bridge's
# interoperability test does) into a build folder, then runs drive_agents.py
# in run_e2e.sh's session, display and accessibility bus.
#
#   run_agents_e2e.sh <Kelvo executable> <output folder> <sdk source folder> <sdk work folder>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=$1 out=$2 sdk_source=$3 sdk_work=$4
mkdir -p "$sdk_work"
cp "$sdk_source/package.json" "$sdk_source/package-lock.json" "$sdk_work/"
(
  cd "$sdk_work"
  # npm keeps its cache in the build folder, never in the person's home.
  export npm_config_cache="$sdk_work/.npm-cache" npm_config_update_notifier=false
  [[ -d node_modules/@modelcontextprotocol/sdk ]] || npm ci --no-audit --no-fund --loglevel=error >&2
)
export KELVO_SDK_MODULES="$sdk_work/node_modules"
exec "$here/run_e2e.sh" "$app" "$out" drive_agents.py
