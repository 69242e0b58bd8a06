#!/usr/bin/env bash
# Special files and decoding bombs in a library: a FIFO named like a photo,
# a small progressive JPEG declaring 30000 x 30000 and a 3 GB sparse file
# named like a photo. analyze ends, reports them not analysed, and its peak
# memory stays within the decode budget (48 MiB) above a clean library's.
#
#   photos_odd_files_test.sh KELVO_PHOTOS
set -euo pipefail

tool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-special.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset KELVO_PHOTOS_LIBRARY KELVO_PHOTOS_PROMPT KELVO_PHOTOS_ACCESS

fail() { echo "photos special files: $*" >&2; exit 1; }
# A 16 x 16 progressive JPEG (OpenCV, quality 50).
small_progressive=/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2P/wgARCAAQABADASIAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAL/xAAUAQEAAAAAAAAAAAAAAAAAAAAE/9oADAMBAAIQAxAAAAGgJf8A/8QAFBABAAAAAAAAAAAAAAAAAAAAIP/aAAgBAQABBQIf/8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAgBAwEBPwF//8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAgBAgEBPwF//8QAFBABAAAAAAAAAAAAAAAAAAAAIP/aAAgBAQAGPwIf/8QAFBABAAAAAAAAAAAAAAAAAAAAIP/aAAgBAQABPyEf/9oADAMBAAIAAwAAABAL/8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAgBAwEBPxB//8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAgBAgEBPxB//8QAFBABAAAAAAAAAAAAAAAAAAAAIP/aAAgBAQABPxAf/9k=

# analyze of a fresh library of the same scenes (its own store); prints its
# JSON and leaves its peak memory (KiB) in $work/peak.
analyze() {
  local lib=$1
  rm -rf "$XDG_DATA_HOME"
  "$tool" index --library "$lib" >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; fail "index failed"; }
  timeout 120 /usr/bin/time -f %M -o "$work/peak" "$tool" analyze --library "$lib" --threads 2 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; fail "analyze failed or did not end"; }
}

for name in clean special; do
  "$tool" generate "$work/$name.photoslibrary" --seed 5 --scenes 20 >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; fail "generate failed"; }
done
lib=$work/special.photoslibrary
mapfile -t files < <(sqlite3 "$lib/database/Photos.sqlite" \
  "SELECT r.path FROM resources r JOIN assets a ON a.id = r.asset_id WHERE a.media_type = 1 AND r.path LIKE 'originals/%.JPG' ORDER BY a.rowid LIMIT 3")
[ ${#files[@]} = 3 ] || fail "too few photos"
rm "$lib/${files[0]}" "$lib/${files[1]}" "$lib/${files[2]}"
mkfifo "$lib/${files[0]}"
python3 - "$small_progressive" "$lib/${files[1]}" <<'PY'
import base64, sys
b = bytearray(base64.b64decode(sys.argv[1]))
at = 2
while b[at + 1] != 0xC2:
    at += 2 + (b[at + 2] << 8 | b[at + 3])
b[at + 5:at + 9] = (30000).to_bytes(2, 'big') * 2
open(sys.argv[2], 'wb').write(b)
PY
echo "$small_progressive" | base64 -d >"$lib/${files[2]}"
truncate -s 3G "$lib/${files[2]}"

analyze "$work/clean.photoslibrary" >"$work/clean.json"
base=$(cat "$work/peak")
analyze "$lib" >"$work/special.json"
peak=$(cat "$work/peak")
python3 - "$work/clean.json" "$work/special.json" <<'PY' || fail "the special files were not all left unanalysed"
import json, sys
clean, special = (json.load(open(f)) for f in sys.argv[1:])
assert special['notAnalyzed'] == clean['notAnalyzed'] + 3, (clean, special)
assert special['analyzed'] == clean['analyzed'] - 3, (clean, special)
PY
[ "$peak" -le $(( base + 48 * 1024 + 16 * 1024 )) ] || fail "peak $peak KiB against $base KiB for a clean library"
echo "photos special files: analyze ended, peak $peak KiB (clean $base KiB)"
