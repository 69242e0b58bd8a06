#!/usr/bin/env bash
# QDirStat and Filelight on the benchmark tree, under Xvfb: seconds from
# launch until the screen stops changing (reading done and the map drawn),
# then seconds until it settles again after going into "big", the folder of
# 100,000 files. Polls a screenshot every half second, so each figure is
# good to about half a second; the screenshots of the end states are kept.
#
#   observe_peers.sh <tree> <shot folder>     (run inside xvfb-run)
set -euo pipefail
tree=$1
shots=$2
mkdir -p "$shots"

# Seconds from $1 (date +%s.%N) until the screen last changed, once it has
# stayed the same for $2 polls; the last screenshot goes to $3.
settle() {
  local start=$1 polls=$2 keep=$3 previous="" same=0 last=$1 now hash
  for _ in $(seq 1 900); do
    sleep 0.5
    import -window root "$keep" 2>/dev/null
    hash=$(md5sum <"$keep" | cut -c1-12)
    now=$(date +%s.%N)
    if [[ $hash == "$previous" ]]; then same=$((same + 1)); else same=0; last=$now; fi
    previous=$hash
    ((same >= polls)) && break
  done
  awk -v a="$start" -v b="$last" 'BEGIN { printf "%.1f", b - a }'
}

start=$(date +%s.%N)
qdirstat "$tree" >/dev/null 2>&1 &
peer=$!
read_qdirstat=$(settle "$start" 6 "$shots/qdirstat-read.png")
# "big" is the first row below the root; the toolbar's first magnifier zooms
# the treemap into the selected folder.
xdotool mousemove 290 150 click 1
sleep 1
start=$(date +%s.%N)
xdotool mousemove 171 42 click 1
zoom_qdirstat=$(settle "$start" 4 "$shots/qdirstat-big.png")
start=$(date +%s.%N)
xdotool mousemove 39 152 click 1
list_qdirstat=$(settle "$start" 4 "$shots/qdirstat-big-list.png")
kill $peer

start=$(date +%s.%N)
filelight "$tree" >/dev/null 2>&1 &
peer=$!
read_filelight=$(settle "$start" 6 "$shots/filelight-read.png")
# The "big/" segment, the red one at the top right.
start=$(date +%s.%N)
xdotool mousemove 560 230 click 1
enter_filelight=$(settle "$start" 4 "$shots/filelight-big.png")
kill $peer

echo "qdirstat read_and_map_s=$read_qdirstat zoom_into_big_s=$zoom_qdirstat expand_big_in_list_s=$list_qdirstat"
echo "filelight read_and_map_s=$read_filelight enter_big_s=$enter_filelight"
