#!/usr/bin/env bash
# Checks that the engine compiles for 64-bit ARM: x86-only code must stay behind guards.
# Syntax only (no linking), so it needs just the cross compiler (Debian g++-aarch64-linux-gnu).
set -euo pipefail

cd "$(dirname "$0")/.."
cxx=${AARCH64_CXX:-aarch64-linux-gnu-g++}
command -v "$cxx" >/dev/null || { echo "check-aarch64: $cxx not found (apt-get install g++-aarch64-linux-gnu)" >&2; exit 2; }

# The engine, and the Qt-free layers above it: the service and the operation cores (not
# their windows).
mapfile -t files < <(find src/crypto src/service src/operations -name '*.cpp' \
  -not -path '*/ui/*' -not -name '*Dialog*' | sort)
failed=0
for f in "${files[@]}"; do
  if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Isrc "$f"; then
    echo "check-aarch64: $f does not compile for aarch64" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "check-aarch64: ${#files[@]} files compile for aarch64"
exit "$failed"
