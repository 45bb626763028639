#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job or the test suite.
#   ./build.sh main    build optimised and scan the sample images
#   ./build.sh test    build with address and undefined-behaviour sanitizers and run every test
set -euo pipefail
cd "$(dirname "$0")"
# Paths relative to the checkout, so that clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

packages=(cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libjsoncpp-dev libdlib-dev libpolyclipping-dev libmbedtls-dev
          libpng-dev libjpeg-dev libegl-dev libgles-dev zint zbar-tools)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

jobs=$(nproc)
case "${1:-}" in
  main)
    install_missing
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF
    build/release/tools/kvscan samples
    ;;
  test)
    install_missing
    configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=address \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
    ctest --test-dir build/test --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 main|test" >&2
    exit 2
    ;;
esac
