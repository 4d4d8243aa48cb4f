#!/usr/bin/env bash
# Times `vorn encrypt`/`vorn decrypt` beside gpg --symmetric (AES-256) and 7-Zip (ZIP AES-256)
# on the same inputs in one run: medians, ratios vorn/peer and peak memory.
#
#   bash bench/containers.sh [SIZE_MIB] [RUNS]      (defaults: 256 and 3)
#
# Needs build/bin/vorn (or VORN_BIN), gnupg, 7zip (7zz) and GNU time (/usr/bin/time); none of
# them are needed by the build or the tests (Debian: apt-get install gnupg 7zip time).
# Goals: each vorn time at most 0.8 of each peer's (decryption: 0.6 of random, 0.5 of text),
# peak memory under 64 MiB. Every row prints the ratio against both peers.
# VORN_BEFORE=path/to/another/vorn adds that build's times, taken in the same turns.
set -euo pipefail

size_mib=${1:-256}
runs=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
vorn=${VORN_BIN:-$here/build/bin/vorn}
for tool in "$vorn" gpg 7zz /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "containers.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export GNUPGHOME=$work/gnupg XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -m 700 "$GNUPGHOME"
password="bench pass phrase 2026"
printf '%s\n' "$password" >"$work/pw"

echo "containers: preparing two ${size_mib} MiB inputs in $work"
head -c "${size_mib}M" /dev/urandom >"$work/random.bin"
# Log-like text: repeating structure with varying numbers, about 4:1 under deflate.
python3 - "$work/text.log" "$size_mib" <<'PY'
import random, sys
path, mib = sys.argv[1], int(sys.argv[2])
rnd = random.Random(7)
words = ("request served user session cache miss hit backend timeout retry "
         "upstream worker queue commit rollback index scan").split()
with open(path, "w") as out:
    left = mib << 20
    while left > 0:
        line = "2026-12-16T%02d:%02d:%02d.%03d %s pid=%d %s %s latency=%dms bytes=%d\n" % (
            rnd.randrange(24), rnd.randrange(60), rnd.randrange(60), rnd.randrange(1000),
            rnd.choice(("INFO", "WARN", "DEBUG")), rnd.randrange(1, 40000),
            rnd.choice(words), rnd.choice(words), rnd.randrange(2000), rnd.randrange(10**6))
        out.write(line[:left])
        left -= len(line)
PY
"$vorn" key create -o "$work/bench.pky" --name Bench --label bench --password-file "$work/pw" \
  >/dev/null

# once CLEANUP COMMAND...: one timed run; appends "seconds max_rss_kib" to $work/times.
once() {
  local cleanup=$1 label=$2; shift 2
  eval "$cleanup"
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { echo "containers.sh: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
  echo "$label $(cat "$work/time")" >>"$work/times"
}
# median_of LABEL: "median_seconds max_rss_kib" of the runs recorded under LABEL.
median_of() {
  awk -v l="$1" '$1 == l { print $2, $3 }' "$work/times" | sort -n | awk \
    '{ v[NR] = $1; if ($2 > rss) rss = $2 } END { printf "%s %s\n", v[int((NR + 1) / 2)], rss }'
}

gpg_common=(gpg --batch --yes --quiet --pinentry-mode loopback --passphrase-file "$work/pw")
# The tools take turns run by run (vorn, gpg, 7-Zip, vorn, ...), so a change in the machine's
# load meanwhile falls on all of them rather than on whichever ran then. Both vorn decrypt
# and 7zz x write the files into a fresh folder without flushing them to the disk (vorn
# flushes only when it is to destroy the container afterwards); gpg writes one file. 7-Zip's
# own deflate packs text tighter than zlib's level 6, so it inflates fewer input bytes.
# VORN_BEFORE=path/to/an/older/vorn times that one too, in the same turns (before/after).
before=${VORN_BEFORE:-}
printf '\n%-12s %-8s %9s %9s %9s %11s %11s %10s' input op vorn_s gpg_s 7z_s vorn/gpg vorn/7z \
  vorn_MiB
[ -n "$before" ] && printf ' %9s %11s' before_s before/7z
echo
for input in text.log random.bin; do
  in=$work/$input
  : >"$work/times"
  for ((i = 0; i < runs; i++)); do
    once "rm -f '$work/v.enc'" ve "$vorn" encrypt "$in" --key "$work/bench.pky" -o "$work/v.enc" -q
    [ -z "$before" ] || once "rm -f '$work/b.enc'" be "$before" encrypt "$in" --key \
      "$work/bench.pky" -o "$work/b.enc" -q
    once "rm -f '$work/g.gpg'" ge "${gpg_common[@]}" --symmetric --cipher-algo AES256 \
      -o "$work/g.gpg" "$in"
    once "rm -f '$work/s.zip'" se 7zz a -tzip -mem=AES256 "-p$password" -bd -bso0 \
      "$work/s.zip" "$in"
  done
  for ((i = 0; i < runs; i++)); do
    once "rm -rf '$work/vout'" vd "$vorn" decrypt "$work/v.enc" --key "$work/bench.pky" \
      -C "$work/vout" --password-file "$work/pw" -q
    [ -z "$before" ] || once "rm -rf '$work/bout'" bd "$before" decrypt "$work/v.enc" --key \
      "$work/bench.pky" -C "$work/bout" --password-file "$work/pw" -q
    once "rm -f '$work/g.out'" gd "${gpg_common[@]}" -d -o "$work/g.out" "$work/g.gpg"
    once "rm -rf '$work/sout'" sd 7zz x -y "-p$password" -bd -bso0 "-o$work/sout" "$work/s.zip"
  done
  cmp -s "$in" "$work/vout/$input" || { echo "containers.sh: vorn round trip differs" >&2; exit 1; }
  for op in encrypt decrypt; do
    k=${op:0:1}
    read -r v m < <(median_of "v$k")
    read -r g _ < <(median_of "g$k")
    read -r s _ < <(median_of "s$k")
    b=0
    [ -z "$before" ] || read -r b _ < <(median_of "b$k")
    awk -v i="$input" -v o="$op" -v v="$v" -v g="$g" -v s="$s" -v m="$m" -v b="$b" \
      -v withBefore="${before:+1}" 'BEGIN {
      printf "%-12s %-8s %9.2f %9.2f %9.2f %11.2f %11.2f %10.1f", i, o, v, g, s,
             (g > 0 ? v / g : 0), (s > 0 ? v / s : 0), m / 1024
      if (withBefore) printf " %9.2f %11.2f", b, (s > 0 ? b / s : 0)
      printf "\n" }'
  done
  echo "  sizes: vorn $(stat -c %s "$work/v.enc")  gpg $(stat -c %s "$work/g.gpg")" \
       " 7z $(stat -c %s "$work/s.zip") bytes"
done
echo "  load: $(uptime | sed 's/.*load average/load average/')"
# What the figures were measured with: the crypto kernels allowed (VORN_CRYPTO_KERNEL narrows
# them, e.g. avx2,shani,aesni for a CPU without AVX-512) and who does ZIP's CRC and inflate.
zip_kernels=zlib
ldd "$vorn" 2>/dev/null | grep -q libisal && zip_kernels=ISA-L
echo "  kernels: VORN_CRYPTO_KERNEL=${VORN_CRYPTO_KERNEL:-(all)}; CPU has" \
     "$(grep -o -w -E 'avx512f|avx2|sha_ni|aes|vaes|vpclmulqdq' /proc/cpuinfo | sort -u | tr '\n' ' ')" \
     "; ZIP CRC-32 and inflate by $zip_kernels"
