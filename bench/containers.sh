#!/usr/bin/env bash
# Times `vorn encrypt`/`vorn decrypt` beside gpg --symmetric (AES-256) and 7-Zip (ZIP AES-256)
# on the same inputs in one run: medians, ratios vorn/peer and peak memory.
#
#   bash bench/containers.sh [SIZE_MIB] [RUNS]      (defaults: 256 and 3)
#
# Needs build/bin/vorn (or VORN_BIN), gnupg, 7zip (7zz) and GNU time (/usr/bin/time); none of
# them are needed by the build or the tests (Debian: apt-get install gnupg 7zip time).
# Goals: each vorn time at most 0.8 of each peer's, peak memory under 64 MiB.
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

# run LABEL CLEANUP COMMAND...: RUNS timed runs; prints "median_seconds max_rss_kib".
run() {
  local cleanup=$1; shift
  local times=() rss=0 t m
  for ((i = 0; i < runs; i++)); do
    eval "$cleanup"
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
      { echo "containers.sh: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
    read -r t m <"$work/time"
    times+=("$t")
    ((m > rss)) && rss=$m
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v rss="$rss" \
    '{ v[NR] = $1 } END { printf "%s %s\n", v[int((NR + 1) / 2)], rss }'
}

gpg_common=(gpg --batch --yes --quiet --pinentry-mode loopback --passphrase-file "$work/pw")
printf '\n%-12s %-8s %9s %9s %9s %11s %11s %10s\n' input op vorn_s gpg_s 7z_s vorn/gpg vorn/7z \
  vorn_MiB
for input in text.log random.bin; do
  in=$work/$input
  read -r ve vem < <(run "rm -f '$work/v.enc'" "$vorn" encrypt "$in" --key "$work/bench.pky" \
    -o "$work/v.enc" -q)
  read -r ge _ < <(run "rm -f '$work/g.gpg'" "${gpg_common[@]}" --symmetric --cipher-algo AES256 \
    -o "$work/g.gpg" "$in")
  read -r se _ < <(run "rm -f '$work/s.zip'" 7zz a -tzip -mem=AES256 "-p$password" -bd -bso0 \
    "$work/s.zip" "$in")
  read -r vd vdm < <(run "rm -rf '$work/vout'" "$vorn" decrypt "$work/v.enc" --key \
    "$work/bench.pky" -C "$work/vout" --password-file "$work/pw" -q)
  cmp -s "$in" "$work/vout/$input" || { echo "containers.sh: vorn round trip differs" >&2; exit 1; }
  read -r gd _ < <(run "rm -f '$work/g.out'" "${gpg_common[@]}" -d -o "$work/g.out" "$work/g.gpg")
  read -r sd _ < <(run "rm -rf '$work/sout'" 7zz x -y "-p$password" -bd -bso0 "-o$work/sout" \
    "$work/s.zip")
  for op in encrypt decrypt; do
    if [ "$op" = encrypt ]; then v=$ve g=$ge s=$se m=$vem; else v=$vd g=$gd s=$sd m=$vdm; fi
    awk -v i="$input" -v o="$op" -v v="$v" -v g="$g" -v s="$s" -v m="$m" 'BEGIN {
      printf "%-12s %-8s %9.2f %9.2f %9.2f %11.2f %11.2f %10.1f\n", i, o, v, g, s,
             (g > 0 ? v / g : 0), (s > 0 ? v / s : 0), m / 1024 }'
  done
  echo "  sizes: vorn $(stat -c %s "$work/v.enc")  gpg $(stat -c %s "$work/g.gpg")" \
       " 7z $(stat -c %s "$work/s.zip") bytes"
done
