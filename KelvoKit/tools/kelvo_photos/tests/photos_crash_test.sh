#!/usr/bin/env bash
# Crashes: delete and recover killed (SIGKILL) at random points, round after
# round, lose no photo. After every kill the next run finds each photo's file
# where its rows say (in place, or in Recently Deleted and recoverable), and
# at the end recover brings back every deleted photo.
#
#   photos_crash_test.sh KELVO_PHOTOS [ROUNDS]
set -euo pipefail

tool=$1
rounds=${2:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset KELVO_PHOTOS_LIBRARY KELVO_PHOTOS_ACCESS
export KELVO_PHOTOS_PROMPT=allow
lib=$work/Crash.photoslibrary
db=$lib/database/Photos.sqlite

fail() { echo "photos crash: $*" >&2; exit 1; }
"$tool" generate "$lib" --seed 3 --scenes 120 >/dev/null 2>"$work/err.txt" ||
  { cat "$work/err.txt" >&2; fail "generate failed"; }

# The photos whose files were generated.
declare -A generated
while IFS='|' read -r key path; do
  [ -e "$lib/$path" ] && generated[$key]=1
done < <(sqlite3 "$db" "SELECT asset_id || '/' || ordinal, path FROM resources")
[ ${#generated[@]} -gt 100 ] || fail "too few photos generated"

# Every generated file is where its row says.
check() {
  local key path lost=0
  while IFS='|' read -r key path; do
    [ -n "${generated[$key]:-}" ] && ! [ -e "$lib/$path" ] && lost=$((lost + 1))
  done < <(sqlite3 "$db" "SELECT asset_id || '/' || ordinal, path FROM resources")
  [ "$lost" = 0 ] || fail "after $1: $lost photos' files are not where their rows say"
}
trashed_ids() { echo $(sqlite3 "$db" "SELECT id FROM assets WHERE trashed IS NOT NULL"); }
# Two thirds of the photos still held, picked at random.
held_ids() {
  local all
  mapfile -t all < <(sqlite3 "$db" "SELECT id FROM assets WHERE trashed IS NULL AND media_type = 1 ORDER BY random()")
  echo "${all[@]:0:$(( ${#all[@]} * 2 / 3 ))}"
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A full run's time, so the kills land anywhere inside one.
read -r -a ids < <(held_ids)
start=$(now_ms)
"$tool" delete --library "$lib" "${ids[@]}" >/dev/null 2>&1 || fail "a plain delete failed"
span_ms=$(( $(now_ms) - start + 1 ))
read -r -a ids < <(trashed_ids)
"$tool" recover --library "$lib" "${ids[@]}" >/dev/null 2>&1 || fail "a plain recover failed"
check "plain runs"

killed=0
for round in $(seq 1 "$rounds"); do
  for command in delete recover; do
    if [ "$command" = delete ]; then read -r -a ids < <(held_ids); else read -r -a ids < <(trashed_ids); fi
    [ ${#ids[@]} -gt 0 ] || continue
    ms=$(( (RANDOM * 32768 + RANDOM) % span_ms ))
    delay=$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))
    "$tool" "$command" --library "$lib" "${ids[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null && killed=$((killed + 1)) || true
    wait "$pid" 2>/dev/null || true
    # The next opening settles what the killed run left.
    "$tool" recover --library "$lib" none >/dev/null 2>&1 || fail "the library does not open after a killed $command"
    check "round $round, $command killed after ${delay}s"
  done
done
[ "$killed" -gt 0 ] || fail "no run was killed"

read -r -a ids < <(trashed_ids)
if [ ${#ids[@]} -gt 0 ]; then
  out=$("$tool" recover --library "$lib" "${ids[@]}") || fail "the last recover failed"
  [[ "$out" == *"\"recovered\":${#ids[@]}}"* ]] || fail "recover did not bring back all ${#ids[@]} deleted photos: $out"
fi
[ -z "$(trashed_ids)" ] || fail "photos stay deleted after recover"
check "the last recover"
[ -z "$(find "$lib/Recently Deleted" -type f)" ] || fail "files stay in Recently Deleted after everything was recovered"
echo "photos crash: $killed runs killed, nothing lost"
