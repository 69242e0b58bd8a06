#!/usr/bin/env bash
# Photo analysis tried as a new user would: generate a library with its
# truth, index it, analyse it and read the smart clean report; then delete
# one group's suggested photos and see the next report without them.
#
#   analysis_flow_test.sh KELVO_PHOTOS
set -euo pipefail

tool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-photos-analysis.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset KELVO_PHOTOS_LIBRARY KELVO_PHOTOS_PROMPT KELVO_PHOTOS_ACCESS
mkdir -p "$HOME/Pictures"
lib="$HOME/Pictures/Photos Library.photoslibrary"

fail() { echo "analysis flow: $*" >&2; exit 1; }
run() {
  "$tool" "$@" >"$work/out.json" 2>"$work/err.txt" </dev/null || { cat "$work/err.txt" >&2; fail "kelvo-photos $1 failed"; }
}
check() {
  python3 - "$work/out.json" "$work/truth.json" "$@" || fail "report check failed"
}

run generate "$lib" --seed 11 --scenes 40 --truth "$work/truth.json"
run index
run analyze --threads 2
check <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); t = json.load(open(sys.argv[2]))
assert d['notAnalyzed'] == len(t['cloudOnly']) + len(t['missingFiles']), d
assert d['analyzed'] > 0 and d['imagesPerSecond'] > 0, d
PY
run analyze
check <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
assert d['analyzed'] == 0, 'signals are kept: %s' % d
PY

run report
cp "$work/out.json" "$work/report.json"
check <<'PY'
import json, sys
d = json.load(open(sys.argv[1])); t = json.load(open(sys.argv[2]))
cats = {c['id']: c for c in d['categories']}
assert [c['id'] for c in d['categories']] == ['similar', 'duplicates', 'screenshots', 'blurry', 'largeVideos', 'livePhotos']
assert cats['similar']['title'] == 'Similar shots'
groups = lambda key: [g['members'] for g in cats[key]['groups']]
protected = set(t['favorites']) | set(t['albumMembers'])

# The original and its exact copy; the re-encode at another quality differs
# by more than 3 % in bytes, so the exact-copy rule leaves it out.
dups = sorted(sorted(g) for g in groups('duplicates'))
assert dups == sorted(sorted(s) for s in t['duplicateSets']), ('duplicates', dups, t['duplicateSets'])
assert not set(t['reencodedCopies']) & set(sum(groups('duplicates') + groups('similar'), [])), 're-encode grouped'
assert len(t['reencodedCopies']) == len(t['duplicateSets'])
series = {tuple(s) for s in t['series']}
assert {tuple(g) for g in groups('similar')} == series, ('similar', groups('similar'), t['series'])
for g in cats['similar']['groups']:
    assert g['bestID'] == g['members'][0], ('the sharp first frame is kept', g)
for key in ('similar', 'duplicates'):
    for g in cats[key]['groups']:
        assert not set(g['suggested']) & protected, ('protected suggested', g)
        assert g['bestID'] not in g['suggested']
assert set(cats['blurry']['ids']) == set(t['blurred']) - protected, ('blurry', cats['blurry']['ids'], t['blurred'])
assert set(cats['screenshots']['ids']) == set(t['screenshots']) - protected, ('screenshots', cats['screenshots']['ids'])
assert set(cats['largeVideos']['ids']) == set(t['largeVideos'])
assert set(cats['livePhotos']['ids']) == set(t['livePhotos']) - set(t['albumMembers'])
listed = set(cats['blurry']['ids']) | set(cats['screenshots']['ids']) | set(cats['largeVideos']['ids'])
assert not listed & protected, listed & protected
everything = json.dumps(d)
assert t['cloudOnly'][0] not in everything, 'cloud-only photos are not analysed'
assert d['analyzedPhotos'] < d['totalPhotos']
PY

# Delete the suggested photos of the first duplicate group.
mapfile -t doomed < <(python3 -c "import json; print('\n'.join(json.load(open('$work/report.json'))['categories'][1]['groups'][0]['suggested']))")
[ "${#doomed[@]}" -gt 0 ] || fail "no suggested duplicates to delete"
KELVO_PHOTOS_PROMPT=allow run delete "${doomed[@]}"
run report
check "${doomed[@]}" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for gone in sys.argv[3:]:
    assert gone not in json.dumps(d), gone + ' is still in the report'
PY
echo "analysis flow: ok"
