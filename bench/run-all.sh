#!/usr/bin/env bash
# Every benchmark, one after the other; each writes its figures to bench/results/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bash "$here/../scripts/install-deps.sh"
bash "$here/run-walk.sh"
bash "$here/run-junk.sh"
bash "$here/run-malware.sh"
bash "$here/run-malware-tree.sh"
bash "$here/run-malware-cache.sh"
bash "$here/run-treemap.sh"
bash "$here/run-photos-index.sh"
bash "$here/run-kelvokit-store.sh"
bash "$here/run-app.sh"
bash "$here/run-mcp.sh"
bash "$here/run-security.sh"
bash "$here/run-crash.sh"
bash "$here/run-intent.sh"
bash "$here/run-photo-analysis.sh"
bash "$here/run-storage-map.sh"
bash "$here/run-junk-road.sh"
bash "$here/run-settings.sh"
bash "$here/run-agents.sh"
bash "$here/run-palette.sh"
