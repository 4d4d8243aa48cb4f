#!/usr/bin/env bash
# Times `vorn shred FILE` beside an in-place overwrite of the same file with
# `dd if=/dev/zero conv=notrunc,fsync bs=1M`, alternating them on fresh copies of the same
# input: medians and the speed of vorn relative to dd (dd time / vorn time).
#
# Like with like: a shred ends with the file's name gone, dd alone leaves the file there.
# Removing a large file is not free (the kernel drops its cached pages and frees its
# blocks: about a tenth of a second for 256 MiB here), so the comparison that counts is
# against dd followed by `rm` of the file, timed as one command ("dd+rm"); the speed
# against dd alone is printed beside it. vorn also pays its own start (a larger program
# than dd: about 10 ms) and writes one 256-byte record past the end, as a shred must.
#
#   bash bench/shred.sh [SIZE_MIB] [RUNS]      (defaults: 256 and 5)
#
# Needs build/bin/vorn (or VORN_BIN), dd and GNU time (/usr/bin/time). The files live in
# TMPDIR (default /tmp); point it at the disk to measure. Goal: vorn/dd speed at least 0.9.
set -euo pipefail

size_mib=${1:-256}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
vorn=${VORN_BIN:-$here/build/bin/vorn}
for tool in "$vorn" dd /usr/bin/time sync; do
  command -v "$tool" >/dev/null || { echo "shred.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-shred-XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c "${size_mib}M" /dev/urandom >"$work/source.bin"
echo "shred: ${size_mib} MiB, ${runs} runs each, in $work ($(df -PT "$work" | awk 'NR==2{print $2}'))"

# fresh: a new copy of the input, on the disk before the clock starts.
fresh() {
  cp "$work/source.bin" "$work/target.bin"
  sync "$work/target.bin"
}
timed() {
  /usr/bin/time -f '%e' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "shred.sh: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  cat "$work/time"
}

vorn_times=() dd_times=() ddrm_times=()
for ((i = 0; i < runs; i++)); do
  fresh
  vorn_times+=("$(timed "$vorn" shred "$work/target.bin")")
  [ ! -e "$work/target.bin" ] || { echo "shred.sh: vorn shred left the file" >&2; exit 1; }
  fresh
  dd_times+=("$(timed dd if=/dev/zero of="$work/target.bin" bs=1M count="$size_mib" \
    conv=notrunc,fsync status=none)")
  fresh
  ddrm_times+=("$(timed sh -c 'dd if=/dev/zero of="$1" bs=1M count="$2" conv=notrunc,fsync \
    status=none && exec rm -f "$1"' sh "$work/target.bin" "$size_mib")")
  [ ! -e "$work/target.bin" ] || { echo "shred.sh: dd+rm left the file" >&2; exit 1; }
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
v=$(median "${vorn_times[@]}")
d=$(median "${dd_times[@]}")
r=$(median "${ddrm_times[@]}")
printf '\n%-10s %9s %9s %9s %15s %12s\n' size vorn_s dd+rm_s dd_s speed_vs_dd+rm speed_vs_dd
awk -v s="$size_mib" -v v="$v" -v d="$d" -v r="$r" 'BEGIN {
  printf "%-10s %9.2f %9.2f %9.2f %15.2f %12.2f\n", s " MiB", v, r, d, (v > 0 ? r / v : 0),
         (v > 0 ? d / v : 0) }'
echo "  runs: vorn ${vorn_times[*]}  dd+rm ${ddrm_times[*]}  dd ${dd_times[*]}"
echo "  load: $(uptime | sed 's/.*load average/load average/')"
