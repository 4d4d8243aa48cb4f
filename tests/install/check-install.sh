#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a complete install that runs from there.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/check-tree.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || {
    cat "$tmp/install.log"
    tree_fail "cmake --install"
}
check_tree "$prefix" "$prefix"
# Nothing of the build tree: no file names it, no program looks there.
if grep -rlF "$build" "$prefix/share"; then
    tree_fail "files above name the build folder $build"
fi
run_tree "$prefix"
echo "install into $prefix: complete"
