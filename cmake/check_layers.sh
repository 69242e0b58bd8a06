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
forbid "Qt in a library the app does not own" "$qt" KelvoSecurity KelvoKit KelvoIntent KelvoMCP KelvoMCPBridge

# The app: the shell knows no feature (features register themselves with it),
# and the model knows no view and no widget.
app=KelvoMacApp
forbid "the app's shell includes a feature folder" "$include\"$app/(pages|plan|inspector|settings|launch|app)/" $app/shell
forbid "the app's model includes a view folder" "$include\"$app/(inspector|plan|settings|launch|shell|pages|app|theme)/" \
  $app/model $app/foundation
widgets="$include<(QtWidgets/|QtGui/|Q(Widget|Application|GuiApplication|Painter|Color|Font|FontMetrics|Label|\w*Layout|\w*View|\w*Button|Action|Menu|Dialog|Style\w*|Icon|Pixmap|Image|Palette|ScrollArea|ScrollBar|LineEdit|CheckBox|StackedWidget|Frame)>)"
forbid "the app's model includes a widget or Gui header" "$widgets" $app/model $app/foundation
exit $failed
