#!/usr/bin/env bash
# The layering check ctest runs (kelvo_layers): layers point down, and a
# forbidden include fails it. Prints every offending line; exits 1 when any.
#
#   bash cmake/check_layers.sh [SOURCE_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

failed=0
# forbid WHAT PATTERN FOLDER...: no C++ file under the folders has a line
# matching the Perl-style PATTERN.
forbid() {
  local what=$1 pattern=$2
  shift 2
  local hits
  hits=$(grep -rnP --include='*.h' --include='*.hpp' --include='*.cpp' "$pattern" "$@")
  if [[ -n $hits ]]; then
    printf 'check_layers: %s:\n%s\n' "$what" "$hits" >&2
    failed=1
  fi
}
include='^\s*#\s*include\s*'

# The app's Qt implementations of the desktop services, platform/desktop/qt/,
# are their own target (kelvo_platform_desktop); the rest of platform/desktop/
# joins the Qt-free kelvo_platform.
qt="$include[<\"](Q[A-Z]\w*|Qt\w*/|QCoro\w*|qcoro/)"
forbid "Qt in a Qt-free library" "$qt" engine KelvoMacCore KelvoDesignTokens \
  $(find platform -mindepth 1 -maxdepth 1 ! -name desktop) \
  $(find platform/desktop -mindepth 1 -maxdepth 1 ! -name qt)
forbid "the engine includes the C boundary or the tool" "$include\"(engine-interface|cli)/" engine
forbid "a lower engine folder includes the facade" "$include\"engine/engine(_error)?\.h\"" \
  engine/base engine/fs engine/guard engine/trash engine/journal engine/tree engine/cleanup engine/malware
forbid "the engine's base includes another engine folder" "$include\"engine/(?!base/)" engine/base
forbid "the engine's file-system calls include an engine folder above them" "$include\"engine/(?!base/|fs/|tests/)" engine/fs
exit $failed
