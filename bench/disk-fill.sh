#!/usr/bin/env bash
# Times the free-space fill of disk cleaning (the same routine as `vorn wipe-free`) beside
# `dd bs=1M conv=fsync` writing the same number of bytes to the same folder, in one run:
# medians of MB/s (10^6 bytes) and the ratio vorn/dd.
#
#   bash bench/disk-fill.sh [FOLDER] [MEGABYTES] [RUNS]   (defaults: a temporary folder under
#                                                         $TMPDIR or /tmp, 1024, 3)
#
# Goal: vorn at least 0.9 of dd's rate on the same volume.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
vorn=${VORN_BIN:-$here/build/bin/vorn}
folder=${1:-}
megabytes=${2:-1024}
runs=${3:-3}
command -v "$vorn" >/dev/null || { echo "disk-fill.sh: $vorn is missing" >&2; exit 2; }

own=""
if [ -z "$folder" ]; then
  own=$(mktemp -d "${TMPDIR:-/tmp}/vorn-fill-XXXXXX")
  folder=$own
fi
trap '[ -n "$own" ] && rm -rf "$own"; rm -f "$folder/dd.fill"' EXIT
export XDG_CONFIG_HOME=$folder/.config XDG_DATA_HOME=$folder/.data
bytes=$((megabytes * 1000000))
blocks=$(( (bytes + 1048575) / 1048576 ))

rate() {  # bytes seconds -> MB/s
  python3 -c "import sys; print('%.1f' % (int(sys.argv[1]) / float(sys.argv[2]) / 1e6))" "$1" "$2"
}
seconds() {  # runs the command, prints its wall time
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$end"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "disk-fill: $megabytes MB into $folder ($(df -hT "$folder" | awk 'NR==2 {print $2", "$5" free"}'))"
vorn_rates=() dd_rates=()
run_vorn() {
  sync
  t=$(seconds "$vorn" wipe-free --mb "$megabytes" --dir "$folder")
  vorn_rates+=("$(rate "$bytes" "$t")")
}
run_dd() {
  sync
  t=$(seconds dd if=/dev/zero of="$folder/dd.fill" bs=1M count="$blocks" conv=fsync)
  rm -f "$folder/dd.fill"
  dd_rates+=("$(rate $((blocks * 1048576)) "$t")")
}
for ((i = 1; i <= runs; i++)); do
  # Alternating which goes first, so neither always meets the other's write-back.
  if ((i % 2)); then run_vorn; run_dd; else run_dd; run_vorn; fi
  echo "  run $i: vorn ${vorn_rates[-1]} MB/s, dd ${dd_rates[-1]} MB/s"
done
v=$(median "${vorn_rates[@]}")
d=$(median "${dd_rates[@]}")
echo "median: vorn $v MB/s, dd $d MB/s, ratio $(python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$v" "$d")"
