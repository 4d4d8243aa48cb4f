#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz and runs each for a
# bounded time on its seed corpus; any crash fails the run and leaves its input in
# build-fuzz/fuzz-artifacts/. Usage: fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
build_dir=${VORN_FUZZ_BUILD_DIR:-build-fuzz}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}" CCACHE_NOHASHDIR=1
fi
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DVORN_FUZZ=ON -DVORN_BUILD_GUI=OFF -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF \
  -DVORN_WERROR="${VORN_WERROR:-OFF}" "${launcher[@]}"
cmake --build "$build_dir" --target vorn_fuzz -j"$(nproc)"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for exe in "$build_dir"/fuzz/fuzz_*; do targets+=("$(basename "$exe")"); done
fi

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
failed=()
for t in "${targets[@]}"; do
  seeds="fuzz/corpus/${t#fuzz_}"
  work="$build_dir/fuzz-corpus/${t#fuzz_}"  # new finds go here, never into the repository
  mkdir -p "$work"
  dirs=("$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "fuzz: $t for ${seconds}s"
  # -max_len leaves room for the largest seed; the regression inputs run first, as seeds.
  log="$artifacts/$t.log"
  if ! "$build_dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "${dirs[@]}" \
      >"$log" 2>&1; then
    cat "$log"
    echo "fuzz: $t FAILED; the input is in $artifacts/" >&2
    failed+=("$t")
    continue
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
done
if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
