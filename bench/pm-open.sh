#!/usr/bin/env bash
# Times opening a password store of 10,000 entries: the desktop program's password manager
# opens the store (its size gives the count) and reads one record per "Читать  далее";
# `vorn pm list` below opens it and decrypts every record, an upper bound for the window.
#
#   bash bench/pm-open.sh [ENTRIES] [RUNS]     (defaults: 10000 and 5)
#
# Goal: under 1 s.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
vorn=${VORN_BIN:-$here/build/bin/vorn}
entries=${1:-10000}
runs=${2:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-pm-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
printf 'bench master\n' >"$work/master"
printf 'entry secret\n' >"$work/secret"

"$vorn" pm add --store "$work/one.dat" --label "bench label" --user "user" --url "example.org" \
  --email "a@example.org" --other "note" --password-file "$work/master" \
  --entry-password-file "$work/secret" >/dev/null
python3 - "$work/one.dat" "$work/pm.dat" "$entries" <<'PY'
import sys
record = open(sys.argv[1], "rb").read()
assert len(record) == 276
open(sys.argv[2], "wb").write(record * int(sys.argv[3]))
PY

best=""
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s.%N)
  lines=$("$vorn" pm list --store "$work/pm.dat" --password-file "$work/master" | wc -l)
  end=$(date +%s.%N)
  t=$(python3 -c "import sys; print('%.3f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$start" "$end")
  echo "  run $i: $t s ($lines lines listed)"
  best=$(python3 -c "import sys; a=sys.argv[1]; print(sys.argv[2] if not a or float(sys.argv[2]) < float(a) else a)" "$best" "$t")
done
echo "pm-open: $entries entries, best of $runs: $best s (whole process, every record decrypted)"
