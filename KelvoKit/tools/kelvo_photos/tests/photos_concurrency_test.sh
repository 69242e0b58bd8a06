#!/usr/bin/env bash
# Concurrency: two deletes at once over overlapping selections. Neither is
# turned away by the other, each receipts only what it moved, and the
# receipts add up to the photos moved to Recently Deleted.
#
#   photos_concurrency_test.sh KELVO_PHOTOS [ROUNDS]
set -euo pipefail

tool=$1
rounds=${2:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-concurrency.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset KELVO_PHOTOS_LIBRARY KELVO_PHOTOS_ACCESS
export KELVO_PHOTOS_PROMPT=allow
store="$XDG_DATA_HOME/Kelvo/photos.sqlite"

fail() { echo "photos concurrency: $*" >&2; exit 1; }
for round in $(seq 1 "$rounds"); do
  lib=$work/Lib$round.photoslibrary
  "$tool" generate "$lib" --seed "$round" --scenes 60 >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; fail "generate failed"; }
  "$tool" index --library "$lib" >"$work/index.json" 2>"$work/err.txt" || { cat "$work/err.txt" >&2; fail "index failed"; }
  # Two thirds each, the middle third in both.
  read -r first second < <(python3 -c "
import json, sys
ids = [a['id'] for a in json.load(open(sys.argv[1]))['assets']]
n = len(ids) // 3
print(','.join(ids[:2 * n]), ','.join(ids[n:]))" "$work/index.json")
  before=$(sqlite3 "$store" 'SELECT COALESCE(SUM(count), 0) FROM receipts')
  "$tool" delete --library "$lib" ${first//,/ } >"$work/a.json" 2>"$work/a.err" & a=$!
  "$tool" delete --library "$lib" ${second//,/ } >"$work/b.json" 2>"$work/b.err" & b=$!
  wait $a || { cat "$work/a.err" >&2; fail "round $round: the first delete failed"; }
  wait $b || { cat "$work/b.err" >&2; fail "round $round: the second delete failed"; }
  moved=$(sqlite3 "$lib/database/Photos.sqlite" 'SELECT COUNT(*) FROM assets WHERE trashed IS NOT NULL')
  receipted=$(( $(sqlite3 "$store" 'SELECT COALESCE(SUM(count), 0) FROM receipts') - before ))
  reported=$(python3 -c "import json,sys; print(sum(json.load(open(f))['moved'] for f in sys.argv[1:]))" "$work/a.json" "$work/b.json")
  [ "$receipted" = "$moved" ] && [ "$reported" = "$moved" ] ||
    fail "round $round: $moved moved, $reported reported, $receipted in receipts"
done
echo "photos concurrency: $rounds rounds, receipts match what moved"
