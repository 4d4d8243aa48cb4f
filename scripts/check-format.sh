#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format (with .clang-format) makes
# of it; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: run clang-format -i on the files named above" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format makes them"
