#!/bin/sh
# Runs the key store's tests inside a private session bus with gnome-keyring
# unlocked by a known password, in a throwaway home; afterwards no file in
# that home (the keyring's own files included) may hold a saved key in plain.
set -eu
test_binary=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-keyring-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

dbus-run-session -- sh -c '
  printf %s kelvo-test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  KELVO_TEST_KEYRING=1 exec "$0"' "$test_binary"

for key in kelvo-test-key-7f3a kelvo-test-key-9b1c; do
  if grep -rlaF "$key" "$work"; then
    echo "a saved key was written in plain text" >&2
    exit 1
  fi
done
