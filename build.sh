#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job, the test suite or the fuzzers.
#   ./build.sh main    build optimised and scan the sample images
#   ./build.sh test    build with address and undefined-behaviour sanitizers and run every test,
#                      then build the concurrency tests with the thread sanitizer
#                      and run the tests (both with clang)
#   ./build.sh fuzz [seconds [targets...]]
#                      build the fuzz targets with clang and libFuzzer and run each for the
#                      given time (default 600 s); new inputs go to build/fuzz/corpus, inputs
#                      that break a target to build/fuzz/findings, and the pattern tables the
#                      targets made to build/fuzz/fuzz/pattern-tables for the next runs
set -euo pipefail
cd "$(dirname "$0")"
# Paths relative to the checkout, so that clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The test programs use precompiled headers, which the cache accepts only with these.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

packages=(cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libjsoncpp-dev libdlib-dev libpolyclipping-dev libmbedtls-dev
          libpng-dev libjpeg-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri zint zbar-tools qrencode
          dmtx-utils libzxing-dev zxing-cpp-tools libzbar-dev)

install_missing() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_and_build <dir> <g++|clang> <cmake options...> [--target <targets...>]
configure_and_build() {
  local dir=$1 compiler=$2; shift 2
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != --target ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift && targets=(--target "$@")
  local cc=gcc cxx=g++
  [ "$compiler" = clang ] && cc=clang cxx=clang++
  # A folder configured with another compiler loses its options when CMake resets its cache.
  grep -qs "CMAKE_CXX_COMPILER:.*/$cxx\$" "$dir/CMakeCache.txt" || rm -rf "$dir"
  CC=$cc CXX=$cxx cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$dir" "${targets[@]}"
}

jobs=$(nproc)
case "${1:-}" in
  main)
    install_missing
    configure_and_build build/release g++ -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF
    build/release/tools/kvscan samples
    ;;
  test)
    install_missing clang libclang-rt-14-dev
    # With clang, which compiles the sanitized kit in about half the time g++ takes and is
    # the compiler that checks that nothing process-wide is destroyed at exit. The main job
    # builds with g++.
    # -g1: line tables are all the sanitizers' reports need, at a third less compile time.
    # The benchmarks are built by the main job; no test runs them.
    configure_and_build build/test clang -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=address -DKV_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
    ctest --test-dir build/test --output-on-failure -j "$jobs"
    # Unoptimised: the concurrency tests run few frames, and the build is the larger part of
    # this step. Only their program: the build above compiled the tools with clang already.
    configure_and_build build/tsan clang -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=thread -DKV_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" --target test_concurrency
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/test_concurrency
    ;;
  fuzz)
    install_missing clang libclang-rt-14-dev
    seconds=${2:-600}
    shift $(( $# < 2 ? $# : 2 ))
    targets=("$@")
    [ ${#targets[@]} -gt 0 ] || for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
    # Optimised as far as the sanitizers' reports stay readable: at -O1 the small accessors
    # of the pixel loops stay calls, each with its traced comparisons and sanitizer checks,
    # and take most of an input's time. Without NDEBUG, so that assertions still stop a run.
    configure_and_build build/fuzz clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE=fuzzer \
      -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" --target "${targets[@]/#/fuzz_}"
    failed=()
    for target in "${targets[@]}"; do
      mkdir -p "build/fuzz/corpus/$target" build/fuzz/findings
      echo "== $target for $seconds s"
      build/fuzz/fuzz/fuzz_"$target" "build/fuzz/corpus/$target" "fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/findings/$target-" || failed+=("$target")
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "Fuzz targets that found faults: ${failed[*]} (inputs in build/fuzz/findings)" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 main|test|fuzz [seconds [targets...]]" >&2
    exit 2
    ;;
esac
