#!/usr/bin/env bash
# The app's end-to-end run: a private D-Bus session with the AT-SPI bus up,
# an Xvfb display, the built Kelvo on a fake home holding some junk, read
# through AT-SPI and driven with xdotool by drive_app.py. Screenshots go to
# the output folder.
#
#   run_e2e.sh <Kelvo executable> <output folder> [driver script]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app=$1
out=$2
driver=${3:-${KELVO_E2E_DRIVER:-drive_app.py}}
mkdir -p "$out"

if [[ -z ${KELVO_E2E_INNER:-} ]]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-e2e.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export KELVO_E2E_WORK=$work KELVO_E2E_INNER=1
  # A session bus of our own; the script runs again inside it. The bus's
  # HOME is the work folder, so services it starts (the keyring the app's
  # key store asks for) keep their files there, never in the real home.
  mkdir -p "$work/bus-home"
  HOME=$work/bus-home dbus-run-session -- env HOME="$HOME" "$0" "$@"
  exit $?
fi

work=$KELVO_E2E_WORK
export XDG_RUNTIME_DIR=$work/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# The accessibility bus must be on the session bus before the app starts.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    break
  fi
  sleep 0.1
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
# A driver that shoots larger windows asks for a larger screen.
xvfb-run -a -s "-screen 0 ${KELVO_E2E_SCREEN:-1400x900x24}" /usr/bin/python3 "$here/$driver" "$app" "$out" "$work"
