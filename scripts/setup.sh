#!/usr/bin/env bash
# Installs what VORN XP needs on Debian 12 (only the missing packages), builds it, then
# starts the desktop program (`run`: only what building and running the programs need, and
# only vorn-xp and vorn), runs every test (`test`) or only builds everything (`build`).
set -euo pipefail

cd "$(dirname "$0")/.."
action=${1:-build}
build_dir=${VORN_BUILD_DIR:-build}

# What building and running the two programs need: `run` installs only these.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl-dev libarchive-dev zlib1g-dev
  # ZIP CRC-32 and inflate several times faster than zlib (optional: -DVORN_WITH_ISAL=OFF)
  libisal-dev
  # Qt's Wayland platform plugin: the program runs natively on a Wayland desktop
  qt6-wayland
)
# What the tests, benchmarks, checks and the package need besides (`build` and `test`).
test_packages=(
  ccache git
  # the engine's aarch64 compile check (scripts/check-aarch64.sh)
  g++-aarch64-linux-gnu
  # tests: GoogleTest, the OpenSSL and Crypto++ oracles, interop peers, a display server
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libcrypto++-dev
  sharutils 7zip unzip xvfb xauth xdotool x11-utils
  # the clipboard as another program reads it (password generator and manager)
  xclip
  # loop-mounted btrfs and ext4 for the shredder's notes on where overwriting cannot reach
  btrfs-progs e2fsprogs
  # end-to-end desktop tests: a private D-Bus session and accessibility bus, screenshots
  python3 python3-pyatspi at-spi2-core dbus-daemon dbus-bin imagemagick
  # Wayland: a headless compositor for the e2e tests, the clipboard as a Wayland program reads
  # it, a fake desktop portal
  weston wl-clipboard python3-dbus
  # the desktop entries' check (desktop-file-validate)
  desktop-file-utils
  # a real file manager whose right-click entry starts the program (the Thunar scenario)
  thunar
  # a Cyrillic keyboard group for typing Russian text (setxkbmap)
  x11-xkb-utils
  # fuzzing with clang's libFuzzer and sanitizers
  clang libclang-rt-14-dev
  # the format check (scripts/check-format.sh)
  clang-format
  # the install's and the Debian package's checks: cpack's dpkg-shlibdeps (and file),
  # lintian, the metainfo's validator, man pages rendered
  dpkg-dev file lintian appstream man-db
)
packages=("${run_packages[@]}")
if [ "$action" != run ]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Share cached objects between checkouts of the same tree.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}" CCACHE_NOHASHDIR=1
fi
# `run` builds the two programs only; the tests and benchmarks come with `build` and `test`.
if [ "$action" = run ]; then
  extras=OFF
  targets=(--target vorn-xp vorn)
else
  extras=ON
  targets=()
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_WERROR="${VORN_WERROR:-OFF}" -DVORN_BUILD_TESTS="$extras" -DVORN_BUILD_BENCH="$extras" \
  "${launcher[@]}"
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"

case "$action" in
  build) ;;
  run)
    if [ -x "$build_dir/bin/vorn-xp" ]; then
      exec "$build_dir/bin/vorn-xp" "${@:2}"
    fi
    exec "$build_dir/bin/vorn" --help
    ;;
  test)
    exec ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
    ;;
  *)
    echo "usage: scripts/setup.sh [build|run|test]" >&2
    exit 2
    ;;
esac
