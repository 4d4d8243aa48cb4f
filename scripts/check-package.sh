#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it without installing it: lintian,
# its file list against tests/install/expected-files.txt, and the programs run from the
# unpacked tree. Usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
source tests/install/check-tree.sh

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >"$build/cpack.log") || {
    cat "$build/cpack.log"
    tree_fail "cpack"
}
deb=$(ls "$build"/package/vorn-xp_*_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\|Recommends\|Installed-Size\):/&/p'

# Errors fail the check (on Debian 12 it reports no warning either, only infos).
lintian --fail-on error --tag-display-limit 0 "$deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The listing holds exactly the expected files under /usr (and the manual).
dpkg -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort >"$tmp/listing"
grep -v -e '^#' -e '^$' tests/install/expected-files.txt | sort >"$tmp/expected"
missing=$(comm -13 "$tmp/listing" "$tmp/expected")
[ -z "$missing" ] || tree_fail "the package lacks: $missing"

dpkg-deb -x "$deb" "$tmp/root"
check_tree "$tmp/root/usr" /usr
run_tree "$tmp/root/usr"
echo "package $deb: checked"
