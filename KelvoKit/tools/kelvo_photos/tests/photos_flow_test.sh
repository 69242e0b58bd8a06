#!/usr/bin/env bash
# The photo library tried as a new user would: generate a library in the
# Pictures folder, index it, look at it with `kelvo map`, delete three photos
# (refused, then allowed, then again), recover them, and see Recently Deleted
# emptied into the Trash after 30 days.
#
#   photos_flow_test.sh KELVO_PHOTOS [KELVO]
set -euo pipefail

tool=$1
kelvo=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-flow.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset KELVO_PHOTOS_LIBRARY KELVO_PHOTOS_PROMPT KELVO_PHOTOS_ACCESS
mkdir -p "$HOME/Pictures"
lib="$HOME/Pictures/Photos Library.photoslibrary"
store="$XDG_DATA_HOME/Kelvo/photos.sqlite"

fail() { echo "photos flow: $*" >&2; exit 1; }
# Runs the harness; its exit code must be the one given.
expect() {
  local code=$1; shift
  set +e
  "$tool" "$@" >"$work/out.json" 2>"$work/err.txt" </dev/null
  local got=$?
  set -e
  [ "$got" = "$code" ] || { cat "$work/err.txt" >&2; fail "kelvo-photos $1 exited $got, not $code"; }
}
json() { python3 -c "import json,sys; d=json.load(open('$work/out.json')); t=json.load(open('$work/truth.json')); $1"; }
files_in() { find "$lib/$1" -type f | wc -l; }

expect 0 generate "$lib" --seed 7 --scenes 20 --truth "$work/truth.json"
expect 2 generate "$lib" --seed 7
expect 2 frobnicate

expect 0 index
json "
ids = {a['id'] for a in d['assets']}
for key in ('hidden', 'sharedOnly', 'audio'):
    assert not ids & set(t[key]), key + ' is in the index'
cloud = [a for a in d['assets'] if a['id'] in t['cloudOnly']]
assert len(cloud) == 1 and cloud[0]['fileSizeIsExact'], cloud
missing = [a for a in d['assets'] if a['id'] in t['missingFiles']]
assert len(missing) == 1 and not missing[0]['fileSizeIsExact'], missing
big = [a for a in d['assets'] if a['id'] in t['largeVideos']]
assert len(big) == 2 and all(a['fileSize'] > 100000000 and a['kind'] == 'video' for a in big), big
assert d['videos'] == 2 and d['photos'] + d['videos'] == len(d['assets'])
"
cloud_size=$(json "print([a['fileSize'] for a in d['assets'] if a['id'] in t['cloudOnly']][0])")
[ "$cloud_size" = "$(find "$lib/cloud" -type f -printf '%s')" ] || fail "cloud-only size $cloud_size is not the file's"

if [ -n "$kelvo" ]; then
  "$kelvo" map --json "$HOME/Pictures" >"$work/map.json"
  python3 -c "
import json; m = json.load(open('$work/map.json'))
libs = [i for i in m['items'] if i['kind'] == 'photos_library']
assert len(libs) == 1 and libs[0]['path'].endswith('Photos Library.photoslibrary'), m['items']"
fi

# Three plain photos: favourites' neighbours are not in any special list.
read -r -a three < <(json "
special = set(sum((t[k] for k in t if k not in ('duplicateSets', 'series')), []))
plain = [a['id'] for a in d['assets'] if a['id'] not in special and a['kind'] == 'photo']
print(' '.join(plain[:3]))")
[ ${#three[@]} = 3 ] || fail "fewer than three plain photos"
originals=$(files_in originals)

KELVO_PHOTOS_PROMPT=deny expect 3 delete "${three[@]}"
json "assert d['result'] == 'refused' and d['held'] == 3 and d['moved'] == 0, d"
[ "$(files_in originals)" = "$originals" ] && [ "$(files_in 'Recently Deleted')" = 0 ] || fail "a refused delete moved files"
expect 3 delete "${three[@]}"  # no terminal and no answer given: refused

KELVO_PHOTOS_PROMPT=allow expect 0 delete "${three[@]}" not-an-id
json "assert d['requested'] == 4 and d['held'] == 3 and d['moved'] == 3 and d['result'] == 'deleted', d"
[ "$(files_in 'Recently Deleted')" = 3 ] || fail "Recently Deleted holds $(files_in 'Recently Deleted') files"
[ "$(sqlite3 "$store" 'SELECT COUNT(*), SUM(count) FROM receipts')" = "1|3" ] || fail "not one receipt of 3"
expect 0 index
for id in "${three[@]}"; do grep -q "\"$id\"" "$work/out.json" && fail "$id is still indexed"; done

KELVO_PHOTOS_PROMPT=allow expect 0 delete "${three[@]}"
json "assert d['held'] == 0 and d['result'] == 'nothing held', d"
[ "$(sqlite3 "$store" 'SELECT COUNT(*) FROM receipts')" = 1 ] || fail "a second delete added a receipt"

expect 0 recover "${three[@]}"
json "assert d['recovered'] == 3, d"
expect 0 index
for id in "${three[@]}"; do grep -q "\"$id\"" "$work/out.json" || fail "$id did not come back"; done
[ "$(files_in 'Recently Deleted')" = 0 ] || fail "files left in Recently Deleted"

# Thirty days on, opening the library moves what Recently Deleted held that
# long to the Trash (this home's own), journalled; a younger deletion stays.
KELVO_PHOTOS_PROMPT=allow expect 0 delete "${three[0]}" "${three[1]}"
now=$(date +%s)
sqlite3 "$lib/database/Photos.sqlite" \
  "UPDATE assets SET trashed = $now - 31 * 86400 WHERE id = '${three[0]}';
   UPDATE assets SET trashed = $now - 29 * 86400 WHERE id = '${three[1]}';"
old_file=$(sqlite3 "$lib/database/Photos.sqlite" "SELECT path FROM resources WHERE asset_id = '${three[0]}'")
expect 0 index
grep -q "moved 1 photo that spent 30 days in Recently Deleted to the Trash" "$work/err.txt" || fail "no word of the move: $(cat "$work/err.txt")"
[ "$(files_in 'Recently Deleted')" = 1 ] || fail "Recently Deleted holds $(files_in 'Recently Deleted') files, not 1"
[ -f "$XDG_DATA_HOME/Trash/files/$(basename "$old_file")" ] || fail "the old photo's file is not in the Trash"
if command -v trash-list >/dev/null; then
  trash-list 2>/dev/null | grep -qF "$lib/$old_file" || fail "trash-list does not list $lib/$old_file"
fi
if [ -n "$kelvo" ]; then
  "$kelvo" history --json >"$work/history.json"
  python3 -c "
import json; h = json.load(open('$work/history.json'))
assert len(h) == 1 and h[0]['source'] == 'the photo library' and len(h[0]['moved']) == 1, h
assert h[0]['moved'][0]['original'] == '$lib/$old_file', h"
fi
expect 0 recover "${three[0]}" "${three[1]}"
json "assert d['recovered'] == 1, d"

# Import: a date given, a "Screenshot" name, a video's facts, an album.
cp "$(find "$lib/originals" -name '*.JPG' | head -1)" "$work/Screenshot 1.jpg"
cp "$(find "$lib/originals" -name '*.AVI' -size -2000k | head -1)" "$work/clip.avi"
expect 2 import "$lib" --date yesterday "$work/clip.avi"
expect 0 import "$lib" "$work/Screenshot 1.jpg" "$work/clip.avi" --album Imported --favorite --date 2023-05-01T10:00:00Z
read -r -a imported < <(python3 -c "import json; print(' '.join(json.load(open('$work/out.json'))['imported']))")
expect 0 index
python3 -c "
import json; d = json.load(open('$work/out.json'))
a = {x['id']: x for x in d['assets']}
shot, clip = a['${imported[0]}'], a['${imported[1]}']
assert shot['isScreenshot'] and shot['kind'] == 'photo' and shot['isFavorite'], shot
assert clip['kind'] == 'video' and clip['duration'] > 0 and clip['pixelWidth'] > 0 and not clip['isScreenshot'], clip
assert shot['creationDate'] == clip['creationDate'] == 1682935200, (shot, clip)"
# A library whose folder name is not UTF-8: each document is valid UTF-8,
# the name shown with U+FFFD and its exact bytes beside it.
odd="$work/caf"$'\xe9'".photoslibrary"
for step in "generate $odd --seed 3 --scenes 2" "index --library $odd"; do
  # shellcheck disable=SC2086 # the steps are split on purpose; no name holds a space
  expect 0 $step
  python3 -c "
import json; d = json.loads(open('$work/out.json', 'rb').read().decode('utf-8'))
assert d['library'].endswith('caf\ufffd.photoslibrary'), d['library']
assert bytes(d['library_bytes']).endswith(b'caf\xe9.photoslibrary'), d['library_bytes']" || fail "$step: $(head -c 300 "$work/out.json")"
done
echo "photos flow: ok"
