#!/usr/bin/env bash
# Two apps on one data folder with no runtime folder to hand over through
# (an ssh or su session): the second says Kelvo is already open on this data
# folder and exits, so the two never write each other's chats away. Runs the
# built app offscreen on a home of its own.
#
#   one_app_per_data_folder_test.sh <Kelvo executable>
set -euo pipefail
app=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-one-app.XXXXXX")
first=""
cleanup() {
  # The first app ends by the signal; that status is not the test's.
  if [[ -n $first ]]; then
    kill "$first" 2>/dev/null || true
    wait "$first" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
lock=$XDG_DATA_HOME/Kelvo/kelvo.lock

"$app" --background >"$work/first.out" 2>&1 &
first=$!
# The first app holds the lock once it is up; a generous wait for a loaded machine.
for _ in $(seq 1200); do
  [[ -e $lock ]] && ! flock -n "$lock" true && break
  kill -0 "$first" 2>/dev/null || { echo "the first app ended:"; cat "$work/first.out"; exit 1; }
  sleep 0.1
done
if flock -n "$lock" true; then
  echo "the first app never held $lock"
  exit 1
fi

status=0
timeout 120 "$app" --background >"$work/second.out" 2>&1 || status=$?
if [[ $status -ne 1 ]]; then
  echo "the second app on the same data folder exited with $status (124: it kept running):"
  cat "$work/second.out"
  exit 1
fi
if ! grep -q "Kelvo is already open on this data folder ($XDG_DATA_HOME/Kelvo)" "$work/second.out"; then
  echo "the second app did not say why it stopped:"
  cat "$work/second.out"
  exit 1
fi
kill -0 "$first" || { echo "the first app did not run on"; exit 1; }
echo "one app per data folder: the second start was refused and said so"
